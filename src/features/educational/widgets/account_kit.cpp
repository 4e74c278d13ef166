/*
 * Builds the small widgets, factories, snackbar messages and two layouts that pages here are
 * assembled from. Rows and cards hold their text in child labels, and each text setter also
 * rewrites the accessible name or description so that both stay in step. The two layouts own their
 * layout items and give them up through takeAt(). One breaks lines by the items' size hints, the
 * other derives equal tiles from a column count, and both mirror their positions under a
 * right-to-left parent.
 */
#include "features/educational/widgets/account_kit.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_colors.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/page_background.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace account_kit {

InfoRow::InfoRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent),
      m_label(new StyledLabel(&TextStyles::bodyMedium, label)),
      m_value(new StyledLabel(&TextStyles::bodyMedium, value))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    m_label->setPaletteColor(&ThemePalette::mutedText);
    // Plain text shows a value such as "<b>" as typed instead of reading it as markup.
    m_value->setTextFormat(Qt::PlainText);
    QFont f = m_value->font();
    f.setWeight(QFont::Medium);
    m_value->setFont(f);
    m_value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_value);
    setAccessibleName(label + QStringLiteral(": ") + value);
}

void InfoRow::setLabel(const QString &label)
{
    m_label->setText(label);
    setAccessibleName(label + QStringLiteral(": ") + m_value->text());
}

// The label half of the accessible name is read back from its widget, so no second copy of it has
// to be kept.
void InfoRow::setValue(const QString &value)
{
    m_value->setText(value);
    setAccessibleName(m_label->text() + QStringLiteral(": ") + value);
}

QString InfoRow::value() const { return m_value->text(); }

ListCard::ListCard(QWidget *leading, const QString &title, const QString &subtitle, QWidget *parent)
    : Card(parent),
      m_title(new StyledLabel(&TextStyles::titleMedium, title)),
      m_subtitle(new StyledLabel(&TextStyles::bodySmall, subtitle))
{
    setClickable(true);
    setOuterMargins(QMargins(0, 0, 0, 0));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setPaletteColor(&ThemePalette::mutedText);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    row->addLayout(texts, 1);
    auto *chevron = new IconLabel(QStringLiteral("chevron_right"), 22);
    chevron->setPaletteColor(&ThemePalette::faintText);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
}

void ListCard::setTitle(const QString &title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

// An empty subtitle hides its label, which leaves the text column to the title.
void ListCard::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleDescription(subtitle);
}

// Caps the height and leaves the text whole: 2 lines at a line spacing of 18 give 36 pixels. The
// tooltip then carries the full text; zero or less lifts the cap and clears the tooltip.
void ListCard::setSubtitleMaxLines(int lines)
{
    m_subtitle->setMaximumHeight(lines > 0 ? lines * m_subtitle->fontMetrics().lineSpacing() : QWIDGETSIZE_MAX);
    m_subtitle->setToolTip(lines > 0 ? m_subtitle->text() : QString());
}

QString ListCard::title() const { return m_title->text(); }
QString ListCard::subtitle() const { return m_subtitle->text(); }

AvatarCircle *letterAvatar(const QString &letter, int diameter)
{
    auto *avatar = new AvatarCircle(letter, diameter);
    avatar->setAccessibleName(letter);
    return avatar;
}

IconLabel *primaryIcon(const QString &name, int size)
{
    auto *icon = new IconLabel(name, size);
    icon->setPaletteColor(&ThemePalette::primary);
    return icon;
}

// The returned surface has no parent, so the caller must place or delete it. `column` must point
// to a variable; the layout stored there belongs to the inner widget and dies with the surface.
QWidget *paddedColumn(QVBoxLayout **column, int padding, int maxWidth)
{
    auto *surface = new PageBackground;
    auto *centre = new QHBoxLayout(surface);
    centre->setContentsMargins(padding, padding, padding, padding);
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 100 against 1 on each side gives the content nearly all the width until it meets its
    // maximum, then the sides share the rest. With 1000 pixels available and a maximum of 600, 200
    // stay free on each side.
    if (maxWidth > 0) {
        inner->setMaximumWidth(maxWidth);
        centre->addStretch(1);
        centre->addWidget(inner, 100);
        centre->addStretch(1);
    } else {
        centre->addWidget(inner);
    }
    *column = layout;
    return surface;
}

void notifySuccess(QWidget *anyWidget, const QString &text)
{
    Snackbar::show(anyWidget, text, QColor::fromRgba(AppColors::success));
}
void notifyFailure(QWidget *anyWidget, const QString &text)
{
    Snackbar::show(anyWidget, text, QColor::fromRgba(AppColors::failure));
}
void notifyComingNextUpdate(QWidget *anyWidget)
{
    Snackbar::show(anyWidget, AppLocalizations::current().get(u"coming_next_update"));
}

} // namespace account_kit

namespace account_kit {

FlowLayout::FlowLayout(int spacing, QWidget *parent) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The items must go here: by the time QLayout's own destructor runs, this takeAt() can no
    // longer be called. Deleting an item does not delete its widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Measures and places with the same walk; without `apply` nothing moves and only the height comes
// back. At width 100 and gap 8, items 40, 40 and 30 wide start at 0 and 48, and the third would
// end at 126, so it wraps.
int FlowLayout::place(const QRect &rect, bool apply) const
{
    const bool rtl = parentWidget() && parentWidget()->isRightToLeft();
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        // The test for x > 0 keeps an item wider than the whole line from leaving an empty line
        // above it.
        if (x > 0 && x + hint.width() > rect.width()) {
            x = 0;
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply) {
            const int left = rtl ? rect.right() + 1 - x - hint.width() : rect.x() + x;
            item->setGeometry(QRect(QPoint(left, rect.y() + y), hint));
        }
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight;
}

} // namespace account_kit

namespace account_kit {

MaxExtentGrid::MaxExtentGrid(int maxTileWidth, int tileHeight, int spacing, QWidget *parent)
    : QLayout(parent), m_maxTileWidth(maxTileWidth), m_tileHeight(tileHeight), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

MaxExtentGrid::~MaxExtentGrid()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QLayoutItem *MaxExtentGrid::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// Adding one gap to the width pairs every tile with a gap before rounding up. Width 1000, maximum
// 300 and gap 16 give 1331 / 316 = 4 columns of 238; three would be about 322 wide.
int MaxExtentGrid::columns(int width) const
{
    // The fewest columns that keep a tile within the maximum width.
    return std::max(1, (width + m_gap + m_maxTileWidth + m_gap - 1) / (m_maxTileWidth + m_gap));
}

int MaxExtentGrid::heightForWidth(int width) const
{
    const int n = int(m_items.size());
    // Zero rows would otherwise yield a height of minus one gap.
    if (n == 0)
        return 0;
    const int rows = (n + columns(width) - 1) / columns(width);
    return rows * m_tileHeight + (rows - 1) * m_gap;
}

void MaxExtentGrid::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const int cols = columns(rect.width());
    const double tileWidth = (rect.width() - double(m_gap) * (cols - 1)) / cols;
    const bool rtl = parentWidget() && parentWidget()->isRightToLeft();
    for (int i = 0; i < m_items.size(); ++i) {
        const int col = i % cols;
        const int row = i / cols;
        // Both edges are rounded from the exact position, so errors do not add up along a row.
        // Width 100, gap 10 and 3 columns give tiles 27, 26 and 27 wide, the last ending exactly
        // at 100.
        const int left = int(std::lround(col * (tileWidth + m_gap)));
        const int right = int(std::lround(col * (tileWidth + m_gap) + tileWidth));
        QRect r(rect.x() + left, rect.y() + row * (m_tileHeight + m_gap), right - left, m_tileHeight);
        if (rtl)
            r.moveLeft(rect.x() + rect.right() - r.right());
        m_items[i]->setGeometry(r);
    }
}

} // namespace account_kit
