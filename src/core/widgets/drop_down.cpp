/*
 * Paints a field showing one chosen item, which the user changes through a popup menu or the arrow
 * keys. Menu picks, key steps and replaced item lists all change the selection through
 * setCurrentIndex, which drops invalid or unchanged values and emits the change signal. The
 * current index is either -1, for no selection, or a position in the item list. While the menu is
 * open, a flag keeps the field painted as focused.
 */
#include "core/widgets/drop_down.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/field_frame.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>

DropDown::DropDown(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    m_interaction = new InteractionTracker(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    KitPaint::followTheme(this);
}

void DropDown::setLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
    update();
}

void DropDown::setPrefixIcon(const QString &iconName)
{
    m_prefixIcon = iconName;
    update();
}

void DropDown::setItems(const QStringList &items)
{
    // The new list has to be stored first, because setCurrentIndex checks its range against
    // m_items. An index that still fits is kept: with index 5, a list of three items resets it to
    // 0, an empty list to -1, and a list of eight leaves it alone.
    m_items = items;
    if (m_current >= items.size())
        setCurrentIndex(items.isEmpty() ? -1 : 0);
    update();
}

void DropDown::setCurrentIndex(int index)
{
    // -1 is accepted and clears the selection. Leaving early on an equal index means that picking
    // the current item again emits nothing.
    if (index < -1 || index >= m_items.size() || index == m_current)
        return;
    m_current = index;
    setAccessibleDescription(currentText());
    update();
    Q_EMIT currentIndexChanged(index);
}

QString DropDown::currentText() const { return m_current >= 0 ? m_items.at(m_current) : QString(); }

QSize DropDown::sizeHint() const { return {280, FieldFrame::labelInset + FieldFrame::boxHeight + 4}; }

QSize DropDown::minimumSizeHint() const { return {120, sizeHint().height()}; }

void DropDown::openMenu()
{
    if (m_items.isEmpty())
        return;
    const ThemeTokens &t = AppTheme::current();
    // The menu runs an event loop of its own, during which this field may be deleted (its page
    // replaced): the menu lives on the heap, goes with the field, and nothing here is touched after.
    QPointer<DropDown> self(this);
    auto *menuOwner = new QMenu(this);
    QMenu &menu = *menuOwner;
    menu.setLayoutDirection(layoutDirection());
    menu.setFont(t.text.bodyMedium.font());
    auto *group = new QActionGroup(&menu);
    const QIcon check = MaterialIcon::icon(QStringLiteral("check"), MaterialIcon::Style::Filled, t.palette.primary, 18);
    // A transparent icon of the check mark's size keeps the texts of unchecked items aligned with
    // the checked one.
    QPixmap emptyPm(18, 18);
    emptyPm.fill(Qt::transparent);
    const QIcon empty(emptyPm);
    for (int i = 0; i < m_items.size(); ++i) {
        QAction *a = menu.addAction(i == m_current ? check : empty, m_items.at(i));
        // The row number travels with the action, so items with the same text are still told
        // apart.
        a->setData(i);
        group->addAction(a);
    }
    const QRect box = FieldFrame::boxRect(rect());
    menu.setMinimumWidth(box.width());
    m_menuOpen = true;
    update();
    // One action was added per item in list order, so the item index is also the action index.
    // Making it active opens the menu with the current item highlighted.
    QAction *initial = m_current >= 0 ? menu.actions().at(m_current) : nullptr;
    menu.setActiveAction(initial);
    // QRect's right edge lies one pixel inside the box, hence the extra 1 for right-to-left. The
    // point is then moved left by the menu's width, so that the right edges line up: by 280 for a
    // 280-pixel box and a menu hint of 200.
    QPoint at = mapToGlobal(isRightToLeft() ? box.bottomRight() + QPoint(1, 4) : box.bottomLeft() + QPoint(0, 4));
    if (isRightToLeft())
        at.rx() -= std::max(menu.sizeHint().width(), box.width());
    QAction *chosen = menu.exec(at);
    if (!self)
        return;
    // The index is read before the menu is deleted, because the menu owns the chosen action. A
    // menu closed without a choice gives -1.
    const int picked = chosen ? chosen->data().toInt() : -1;
    delete menuOwner;
    m_menuOpen = false;
    update();
    // This comes last because receivers of the change signal can run any code, and by now the menu
    // is gone and the open flag is reset.
    if (picked >= 0)
        setCurrentIndex(picked);
}

void DropDown::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    const QRect box = FieldFrame::boxRect(rect());
    const bool rtl = isRightToLeft();
    FieldFrame::State s;
    s.label = m_label;
    s.prefixIcon = m_prefixIcon;
    s.focused = hasFocus() || m_menuOpen;
    s.hovered = m_interaction->hovered();
    s.enabled = isEnabled();
    s.rightToLeft = rtl;
    // The label floats whenever an item is selected and rests inside an empty field; focus plays
    // no part in this value.
    s.floatProgress = m_current >= 0 ? 1.0 : 0.0;
    FieldFrame::paint(p, box, s);

    const QRect content = FieldFrame::contentRect(box, !m_prefixIcon.isEmpty(), true, rtl);
    p.setFont(t.text.bodyLarge.font());
    p.setPen(isEnabled() ? t.palette.onSurface : t.palette.faintText);
    const QString text = p.fontMetrics().elidedText(currentText(), Qt::ElideRight, content.width());
    // AlignLeading follows the layout direction, so the text starts at the right in a
    // right-to-left field.
    p.drawText(content.adjusted(0, 1, 0, 1), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text);
    MaterialIcon::paint(p, FieldFrame::trailingRect(box, rtl), QStringLiteral("arrow_drop_down"),
                        MaterialIcon::Style::Filled, 24, s.focused ? t.field.focusedLabel : t.palette.mutedText);
}

void DropDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        openMenu();
        // The field may have been deleted while the menu was open, so no member is touched after
        // openMenu.
        return;
    }
    QWidget::mousePressEvent(event);
}

void DropDown::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F4:
        openMenu();
        return;
    // Plain Down stops at the last item, where the unchanged index is ignored. From -1 it selects
    // item 0, and with no items min(0, -1) stays at -1.
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier)
            openMenu();
        else
            setCurrentIndex(std::min<int>(m_current + 1, m_items.size() - 1));
        return;
    case Qt::Key_Up:
        // Up stops at item 0 and, from an empty selection, also lands on 0, as max(-2, 0) shows;
        // without items the index stays -1.
        setCurrentIndex(std::max(m_current - 1, m_items.isEmpty() ? -1 : 0));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
