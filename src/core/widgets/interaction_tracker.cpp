/*
 * Watches its widget through an event filter and keeps two flags for painting. The tracker is the
 * widget's child, so it is destroyed with it.
 */
#include "core/widgets/interaction_tracker.h"

#include "core/widgets/kit_paint.h"

#include <QFocusEvent>
#include <QWidget>

InteractionTracker::InteractionTracker(QWidget *widget) : QObject(widget), m_widget(widget)
{
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

bool InteractionTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Enter:
            m_hovered = true;
            m_widget->update();
            break;
        case QEvent::Leave:
            m_hovered = false;
            m_widget->update();
            break;
        case QEvent::FocusIn:
            // Focus gained by a mouse click leaves this false, so no ring appears.
            m_keyboardFocus = KitPaint::isKeyboardFocus(static_cast<QFocusEvent *>(event));
            m_widget->update();
            break;
        case QEvent::FocusOut:
            m_keyboardFocus = false;
            m_widget->update();
            break;
        default:
            break;
        }
    }
    // The events are only observed; the widget still receives them.
    return QObject::eventFilter(watched, event);
}
