/*
 * Builds a titled card that shows either a grid of tiles or a box saying there are none, and
 * paints the rounded shapes used around it. The card creates both the grid and the empty box up
 * front, and setTiles() switches which one is visible. Its texts come separately through
 * setTexts(), so they can be replaced without touching the tiles. The painted boxes read theme
 * colours while painting, except for the tint, which the caller supplies.
 */
#include "core/widgets/section_card.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The grid adds a column for each full 320 pixels: 1000 wide gives 3 columns, and from 1280 on it
// stays at 4.
constexpr int kTileMinWidth = 320;
constexpr int kMaxColumns = 4;
} // namespace

SectionIcon::SectionIcon(const QString &iconName, Colour color, QWidget *parent)
    : QWidget(parent), m_icon(iconName), m_color(color)
{
    setFixedSize(40, 40);
    KitPaint::followTheme(this);
}

void SectionIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor color = m_color();
    // The square gets the icon's own colour at a tenth of its opacity, so one colour function
    // serves both.
    p.setBrush(AppColors::withAlpha(color, 0.1));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    MaterialIcon::paint(p, QRectF(rect()), m_icon, MaterialIcon::Style::Filled, 22, color,
                        layoutDirection() == Qt::RightToLeft);
}

EmptyBox::EmptyBox(const QString &iconName, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 22);
    column->setSpacing(10);
    auto *icon = new IconLabel(iconName, 36);
    icon->setPaletteColor(&ThemePalette::faintText);
    m_text = new StyledLabel(&TextStyles::bodyMedium);
    m_text->setPaletteColor(&ThemePalette::mutedText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    // The icon and text are created without a parent; adding them to the box's layout gives them
    // one.
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(m_text);
    KitPaint::followTheme(this);
}

void EmptyBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::tileBackground(AppTheme::isDark()));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

void OutlinedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppTheme::current().palette.border, 1));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen is centred on its path, so the path is moved in by half a pixel. On the
    // widget's edge, the outer half of the line would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void TintedBox::setTint(const QColor &color)
{
    m_tint = color;
    update();
}

void TintedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withAlpha(m_tint, 0.1));
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

SectionCard::SectionCard(const QString &iconName, SectionIcon::Colour color, const QString &emptyIconName,
                         QWidget *parent)
    : Card(parent)
{
    setOuterMargins(QMargins(0, 0, 0, 0));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(14);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    // Top alignment keeps the icon beside the title when the subtitle wraps to several lines.
    heading->addWidget(new SectionIcon(iconName, color), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new StyledLabel(&TextStyles::titleMedium);
    m_subtitle = new StyledLabel(&TextStyles::bodySmall);
    m_subtitle->setPaletteColor(&ThemePalette::mutedText);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    heading->addLayout(titles, 1);
    column->addLayout(heading);
    m_grid = new ResponsiveTileGrid(kTileMinWidth, kMaxColumns);
    m_empty = new EmptyBox(emptyIconName);
    column->addWidget(m_grid);
    column->addWidget(m_empty);
    // The card starts without tiles, so the empty box is what shows until setTiles() gets a
    // non-empty list.
    m_grid->hide();
}

void SectionCard::setTexts(const QString &title, const QString &subtitle, const QString &emptyText)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_empty->label()->setText(emptyText);
    setAccessibleName(title);
}

void SectionCard::setTiles(const QList<QWidget *> &tiles)
{
    // The grid drops its previous tiles first; the two visibility calls use opposite conditions,
    // so the grid and the empty box are not shown together.
    m_grid->setTiles(tiles);
    m_grid->setVisible(!tiles.isEmpty());
    m_empty->setVisible(tiles.isEmpty());
}

int SectionCard::tileCount() const { return m_grid->tileCount(); }

QList<QWidget *> SectionCard::tiles() const
{
    QList<QWidget *> out;
    // The grid's children include its layout object, which the cast filters out.
    for (QObject *child : m_grid->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            out.append(w);
    return out;
}

// isHidden() reports the box's own hidden flag. isVisible() would also be false whenever the card
// itself is not on screen.
bool SectionCard::showsEmpty() const { return !m_empty->isHidden(); }

QString SectionCard::title() const { return m_title->text(); }
