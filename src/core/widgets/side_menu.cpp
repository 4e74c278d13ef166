/*
 * Builds a vertical navigation menu: a logo strip, a scrolling list of rows with an optional
 * headed section, and a separate row pinned at the bottom. setItems() stores the entries and
 * rebuild() turns them into row widgets numbered in one sequence across both groups. A click on a
 * row only emits its index; the highlight moves when setCurrentIndex() is called. The rows paint
 * themselves from the current theme, while the menu fills the background behind them.
 */
#include "core/widgets/side_menu.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 44;
constexpr int rowIcon = 22;
constexpr int rowPadH = 14;
constexpr int rowGap = 14;
constexpr int logoHeight = 38;

// One menu row; a real button so that focus, Tab order and screen readers work.
class SideMenuRow : public QAbstractButton {
public:
    SideMenuRow(const NavItem &item, bool danger, QWidget *parent)
        : QAbstractButton(parent), m_item(item), m_danger(danger)
    {
        setText(item.label);
        setAccessibleName(item.label);
        // The badge is only painted, so its number is also given as the accessible description.
        // Zero or less means no badge.
        if (item.badge > 0)
            setAccessibleDescription(QString::number(item.badge));
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the row, but a mouse click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint the row when the pointer enters or leaves; the hover fill in
        // paintEvent() depends on that.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(rowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

    QSize sizeHint() const override { return {200, rowHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        const SideMenuTokens &m = t.sideMenu;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        QColor iconColor = m_selected ? m.selectedIcon : m.unselectedIcon;
        QColor labelColor = m_selected ? m.selectedLabel : m.unselectedLabel;
        // The danger colour wins over both the selected and the unselected colours.
        if (m_danger)
            iconColor = labelColor = m.danger;
        if (m_selected) {
            p.setBrush(m.indicator);
            p.drawRoundedRect(box, m.indicatorRadius, m.indicatorRadius);
        } else if (m_interaction->hovered() || isDown()) {
            // A pressed row is tinted twice as strongly as a hovered one. A selected row skips
            // this branch, since its indicator already fills the box.
            p.setBrush(AppColors::withAlpha(m_danger ? m.danger : t.palette.onSurface, isDown() ? 0.10 : 0.05));
            p.drawRoundedRect(box, m.indicatorRadius, m.indicatorRadius);
        }
        // The ring sits 3 pixels inside the box, and its radius shrinks by the same 3 so that its
        // corners stay parallel to the box's.
        if (hasFocus() && m_interaction->keyboardFocus())
            KitPaint::focusRing(p, box.adjusted(3, 3, -3, -3), m.indicatorRadius - 3);

        const QRect iconRect = QStyle::visualRect(layoutDirection(), rect(), QRect(rowPadH, 0, rowIcon, height()));
        // Items without a separate selected icon keep their normal one when selected.
        const QString icon = m_selected && !m_item.selectedIcon.isEmpty() ? m_item.selectedIcon : m_item.icon;
        MaterialIcon::paint(p, iconRect, icon, MaterialIcon::Style::Filled, rowIcon, iconColor, isRightToLeft());
        const int textLeft = rowPadH + rowIcon + rowGap;
        // The 34 pixels are the 28-pixel badge slot plus a gap of 6. In a row 240 wide the text
        // runs from 50 to 192 and the slot starts at 198; without a badge the text may run to 226.
        const int badgeRoom = m_item.badge > 0 ? 34 : 0;
        if (m_item.badge > 0) {
            const QRect slot
                = QStyle::visualRect(layoutDirection(), rect(), QRect(width() - rowPadH - 28, 0, 28, height()));
            KitPaint::countBadge(p, QRectF(slot).center(), m_item.badge);
        }
        const QRect textRect = QStyle::visualRect(
            layoutDirection(), rect(), QRect(textLeft, 0, width() - textLeft - rowPadH - badgeRoom, height()));
        QFont font = t.text.bodyMedium.font();
        font.setPixelSize(m.labelPixelSize);
        font.setWeight(m_selected || m_danger ? QFont::DemiBold : QFont::Normal);
        p.setFont(font);
        p.setPen(labelColor);
        // AlignLeading follows the reading direction, matching the mirrored rectangle. Long labels
        // are shortened with an ellipsis to stay clear of the badge.
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(m_item.label, Qt::ElideRight, textRect.width()));
    }

private:
    NavItem m_item;
    bool m_danger;
    bool m_selected = false;
    InteractionTracker *m_interaction = new InteractionTracker(this);
};

// The logo strip: an image, or the brand mark (school icon on a blue tile and the name).
class LogoArea : public QWidget {
public:
    // 18 pixels above and below the logo make the strip 74 high.
    explicit LogoArea(QWidget *parent) : QWidget(parent) { setFixedHeight(logoHeight + 2 * 18); }

    void setLogo(const QPixmap &logo)
    {
        m_logo = logo;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const int top = (height() - logoHeight) / 2;
        if (!m_logo.isNull()) {
            // The image is scaled to the fixed height and keeps its proportions: 400 by 100
            // becomes 152 by 38. The width is not limited here.
            const int w = m_logo.width() * logoHeight / std::max(1, m_logo.height());
            const QRect r = QStyle::visualRect(layoutDirection(), rect(), QRect(24, top, w, logoHeight));
            p.drawPixmap(r, m_logo);
            return;
        }
        const QRect tile = QStyle::visualRect(layoutDirection(), rect(), QRect(24, top, logoHeight, logoHeight));
        p.setPen(Qt::NoPen);
        p.setBrush(t.palette.primary);
        p.drawRoundedRect(tile, 10, 10);
        MaterialIcon::paint(p, tile, QStringLiteral("school"), MaterialIcon::Style::Filled, 24, t.palette.onPrimary);
        // The name starts 12 pixels after the tile, at 74, and its width leaves 24 pixels at the
        // far edge: in a strip 260 wide it gets 162 and ends at 236.
        const QRect text = QStyle::visualRect(layoutDirection(), rect(),
                                              QRect(24 + logoHeight + 12, top, width() - 60 - logoHeight, logoHeight));
        p.setFont(t.text.headlineSmall.font());
        p.setPen(t.palette.onSurface);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeading, QStringLiteral("Velmora"));
    }

private:
    QPixmap m_logo;
};

// A thin divider in the theme's divider colour.
class Hairline : public QWidget {
public:
    explicit Hairline(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AppTheme::current().divider); }
};

// The upper-case section heading with wide letter spacing, except in scripts whose letters join:
// spacing would pull them apart and break their shapes.
class SectionHeading : public QWidget {
public:
    SectionHeading(const QString &text, QWidget *parent) : QWidget(parent), m_text(text.toUpper())
    {
        setFixedHeight(40);
        // Only the painted text is upper case; the accessible name keeps the original spelling.
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        QPainter p(this);
        QFont font = t.text.labelSmall.font();
        font.setPixelSize(11);
        font.setWeight(QFont::Bold);
        if (!AppFonts::hasJoiningScript(m_text))
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
        p.setFont(font);
        p.setPen(t.sideMenu.heading);
        // Bottom-aligned so that a taller script (Nastaliq) grows upwards into the free space.
        const QRect r
            = QStyle::visualRect(layoutDirection(), rect(), QRect(rowPadH + 8, 0, width() - 2 * rowPadH, height() - 4));
        p.drawText(r, Qt::AlignLeading | Qt::AlignBottom | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
};

} // namespace

SideMenu::SideMenu(QWidget *parent) : QWidget(parent), m_logoArea(new LogoArea(this))
{
    // The width is read from the theme once, here, and is not updated by later painting.
    setFixedWidth(AppTheme::current().sideMenu.width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_logoArea);
    column->addWidget(new Hairline(this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    // The viewport must not fill itself, or it would cover the background that the menu paints in
    // paintEvent().
    scroll->viewport()->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(12, 10, 12, 10);
    m_listLayout->setSpacing(2);
    // The stretch stays last in the list: rebuild() inserts rows in front of it, which keeps them
    // packed at the top when there are few.
    m_listLayout->addStretch(1);
    scroll->setWidget(list);
    // setWidget() turns background filling on; the menu paints its own surface.
    list->setAutoFillBackground(false);
    // The scroll area takes all the spare height, which holds the bottom box at the lower edge.
    column->addWidget(scroll, 1);
    column->addWidget(new Hairline(this));

    auto *bottomBox = new QWidget(this);
    // setBottomItem() finds the box by this name, so the two strings must stay the same.
    bottomBox->setObjectName(QStringLiteral("sideMenuBottom"));
    auto *bottomLayout = new QVBoxLayout(bottomBox);
    bottomLayout->setContentsMargins(12, 10, 12, 12);
    column->addWidget(bottomBox);
    KitPaint::followTheme(this);
}

// The cast is valid because the constructor creates m_logoArea as a LogoArea.
void SideMenu::setLogo(const QPixmap &logo) { static_cast<LogoArea *>(m_logoArea)->setLogo(logo); }

void SideMenu::setItems(const QList<NavItem> &primary, const QString &sectionHeading, const QList<NavItem> &section)
{
    m_primary = primary;
    m_heading = sectionHeading;
    m_section = section;
    rebuild();
}

void SideMenu::rebuild()
{
    // m_listWidgets holds the rows and the heading, while m_rows points at the rows alone, so
    // deleting through the first list covers both. Deleting a widget also removes it from the
    // layout, leaving just the stretch, and insertion can start again at 0.
    qDeleteAll(m_listWidgets);
    m_listWidgets.clear();
    m_rows.clear();
    QWidget *list = m_listLayout->parentWidget();
    int at = 0;
    const auto addRow = [&](const NavItem &item) {
        // The index counts rows, while `at` counts layout positions including the heading. With
        // three primary items, the first section row has index 3 but sits at position 4.
        const int index = int(m_rows.size());
        auto *row = new SideMenuRow(item, false, list);
        // m_current outlives the rebuild, so the row at that index is highlighted again, even if
        // it now shows a different item.
        row->setSelected(index == m_current);
        // `index` is captured by value because it is local to this call; the row keeps its number
        // until the next rebuild.
        connect(row, &QAbstractButton::clicked, this, [this, index] { Q_EMIT itemActivated(index); });
        m_listLayout->insertWidget(at++, row);
        m_rows.append(row);
        m_listWidgets.append(row);
    };
    for (const NavItem &item : std::as_const(m_primary))
        addRow(item);
    // An empty section leaves out its heading too, even if a heading text was given.
    if (!m_section.isEmpty()) {
        auto *heading = new SectionHeading(m_heading, list);
        m_listLayout->insertWidget(at++, heading);
        m_listWidgets.append(heading);
        for (const NavItem &item : std::as_const(m_section))
            addRow(item);
    }
}

void SideMenu::setCurrentIndex(int index)
{
    // The index is stored unchecked, so it may be set before the items exist and takes effect when
    // they are built. A value that matches no row, such as -1, clears the highlight.
    m_current = index;
    // rebuild() fills m_rows with SideMenuRow objects only. That class has no Q_OBJECT macro, so
    // qobject_cast is not an option.
    for (int i = 0; i < m_rows.size(); ++i)
        static_cast<SideMenuRow *>(m_rows.at(i))->setSelected(i == index);
}

void SideMenu::setBottomItem(const NavItem &item)
{
    // The old row goes first and the pointer is cleared, so an item with an empty label simply
    // removes the bottom row.
    delete m_bottom;
    m_bottom = nullptr;
    if (item.label.isEmpty())
        return;
    QWidget *box = findChild<QWidget *>(QStringLiteral("sideMenuBottom"));
    // The bottom row is always created in the danger style. It stays out of m_rows, so it has no
    // index and setCurrentIndex() does not touch it.
    m_bottom = new SideMenuRow(item, true, box);
    connect(m_bottom, &QAbstractButton::clicked, this, &SideMenu::bottomItemActivated);
    box->layout()->addWidget(m_bottom);
}

QAbstractButton *SideMenu::itemButton(int index) const
{
    // Uses the same numbering as itemActivated: primary items first, then the section, without the
    // heading. An index outside the rows gives a null pointer.
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : nullptr;
}

void SideMenu::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), AppTheme::current().sideMenu.background); }
