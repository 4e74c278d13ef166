/*
 * Draws a row of destinations as buttons that share the width, and turns a click on one into
 * itemActivated() with its position. A click changes no selection here: the owner answers with
 * setCurrentIndex(), which passes the new state to the buttons. setItems() rebuilds the buttons
 * and applies the stored index, so items and index can be set in either order. Each button paints
 * its own pill, icon, badge and label, and the bar paints only the background and top edge behind
 * them.
 */
#include "core/widgets/bottom_nav_bar.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int pillWidth = 56;
constexpr int pillHeight = 30;
constexpr int pillTop = 7;
constexpr int navIconSize = 22;

// One item of the bar; a real button so that focus, Tab order and screen readers work.
class NavBarButton : public QAbstractButton {
public:
    NavBarButton(const NavItem &item, QWidget *parent) : QAbstractButton(parent), m_item(item)
    {
        setText(item.label);
        setAccessibleName(item.label);
        setToolTip(item.label);
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        // Tab focus alone means a mouse click does not move the keyboard focus to the bar.
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // The selection and badge are otherwise only painted, so they are repeated as text for screen
    // readers. A selected item with badge 3 reads "selected, 3", an unselected one "3", and an
    // unselected one without a badge has an empty description.
    void setSelected(bool selected)
    {
        m_selected = selected;
        QString description = selected ? QStringLiteral("selected") : QString();
        if (m_item.badge > 0)
            description += (description.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(m_item.badge);
        setAccessibleDescription(description);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const NavBarTokens &n = AppTheme::current().navBar;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF pill((width() - pillWidth) / 2.0, pillTop, pillWidth, pillHeight);
        p.setPen(Qt::NoPen);
        if (m_selected) {
            p.setBrush(n.indicator);
            p.drawRoundedRect(pill, pillHeight / 2.0, pillHeight / 2.0);
        } else if (m_interaction->hovered() || isDown()) {
            // Hover and press tint the pill only on unselected items; a press doubles the tint
            // from 0.06 to 0.12.
            p.setBrush(AppColors::withAlpha(n.unselectedLabel, isDown() ? 0.12 : 0.06));
            p.drawRoundedRect(pill, pillHeight / 2.0, pillHeight / 2.0);
        }
        if (hasFocus() && m_interaction->keyboardFocus())
            KitPaint::focusRing(p, pill, pillHeight / 2.0);
        // An item without a separate selected icon keeps its ordinary one, and only the colour
        // changes.
        const QString icon = m_selected && !m_item.selectedIcon.isEmpty() ? m_item.selectedIcon : m_item.icon;
        MaterialIcon::paint(p, pill, icon, MaterialIcon::Style::Filled, navIconSize,
                            m_selected ? n.selectedIcon : n.unselectedIcon, isRightToLeft());
        if (m_item.badge > 0) {
            // On the icon's top corner at the reading end.
            const qreal x
                = isRightToLeft() ? pill.center().x() - navIconSize / 2.0 : pill.center().x() + navIconSize / 2.0;
            KitPaint::countBadge(p, QPointF(x, pill.top() + 2), m_item.badge);
        }
        QFont font = AppTheme::current().text.labelSmall.font();
        font.setPixelSize(n.labelPixelSize);
        font.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
        // A long word (Kyrgyz, Russian) at a narrow window: the label gets smaller, down to 9 px, before
        // it is cut with an ellipsis.
        const int room = width() - 4;
        // The text is measured again after each 1 px step because its width depends on the font.
        // The loop ends at 9 px even if the label is still too wide; elidedText() below then
        // shortens it.
        while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(m_item.label) > room)
            font.setPixelSize(font.pixelSize() - 1);
        p.setFont(font);
        p.setPen(m_selected ? n.selectedLabel : n.unselectedLabel);
        // A tall script face (Nastaliq) has a line box taller than the room under the pill: the line
        // moves up rather than being cut by the bar's bottom edge.
        const int lineHeight = p.fontMetrics().height();
        // The usual top is 7 + 30 + 3 = 40. In a button 64 high, a 20 px line stays at 40, while a
        // 30 px line moves up to 34 so that it ends at the bottom edge.
        const int top = std::min(pillTop + pillHeight + 3, height() - lineHeight);
        const QRect labelRect(2, top, room, lineHeight);
        p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(m_item.label, Qt::ElideRight, labelRect.width()));
    }

private:
    NavItem m_item;
    bool m_selected = false;
    InteractionTracker *m_interaction = new InteractionTracker(this);
};

} // namespace

BottomNavBar::BottomNavBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(4, 0, 4, 0);
    m_layout->setSpacing(0);
    setFixedHeight(AppTheme::current().navBar.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
}

void BottomNavBar::setItems(const QList<NavItem> &items)
{
    // Deleting a button also removes it from the layout and drops its click connection, so a
    // position from the previous list can no longer be emitted.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new NavBarButton(items.at(i), this);
        // m_current survives a change of items. If it lies outside the new list, no button is
        // selected.
        button->setSelected(i == m_current);
        connect(button, &QAbstractButton::clicked, this, [this, i] { Q_EMIT itemActivated(i); });
        m_layout->addWidget(button);
        m_buttons.append(button);
    }
}

// Emits nothing, so the owner can call it from its itemActivated() handler without a loop. An
// index with no matching button, such as -1, clears the selection but is still stored for the next
// setItems().
void BottomNavBar::setCurrentIndex(int index)
{
    m_current = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        static_cast<NavBarButton *>(m_buttons.at(i))->setSelected(i == index);
}

int BottomNavBar::indexAt(const QPoint &pos) const
{
    // Button geometry is already in bar coordinates and already mirrored by the layout, so no
    // right-to-left case is needed. The side margins belong to no item and give -1.
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->geometry().contains(pos))
            return i;
    }
    return -1;
}

// Asks for 80 px per item, so 5 items give 400; an empty bar still asks for the width of one.
QSize BottomNavBar::sizeHint() const { return {std::max(1, count()) * 80, AppTheme::current().navBar.height}; }

void BottomNavBar::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.fillRect(rect(), t.navBar.background);
    // Elevation 3 reads as a hairline plus a faint shade along the top edge.
    p.fillRect(QRect(0, 0, width(), 1), t.palette.border);
    // The shade fades out over the 3 rows below the hairline, and is painted in the light theme
    // only.
    if (!t.dark) {
        QLinearGradient shade(0, 1, 0, 4);
        shade.setColorAt(0, AppColors::withAlpha(t.palette.primary, 0.05));
        shade.setColorAt(1, Qt::transparent);
        p.fillRect(QRect(0, 1, width(), 3), shade);
    }
}
