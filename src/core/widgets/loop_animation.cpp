#include "core/widgets/loop_animation.h"

#include <QEvent>
#include <QWidget>

LoopAnimation::LoopAnimation(QWidget *widget, int cycleMs) : QVariantAnimation(widget), m_widget(widget)
{
    setStartValue(0.0);
    setEndValue(1.0);
    setDuration(cycleMs);
    setLoopCount(-1);
    connect(this, &QVariantAnimation::valueChanged, widget, [widget] { widget->update(); });
    widget->installEventFilter(this);
}

void LoopAnimation::setWanted(bool wanted)
{
    m_wanted = wanted;
    sync();
}

bool LoopAnimation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        sync();
    return QVariantAnimation::eventFilter(watched, event);
}

void LoopAnimation::sync()
{
    const bool run = m_wanted && m_widget->isVisible();
    if (run && state() != QAbstractAnimation::Running) {
        start();
        // Start a third of the way in, where an arc is already long: the first frame reads as a
        // spinner rather than a dot.
        setCurrentTime(duration() * 3 / 10);
    } else if (!run && state() != QAbstractAnimation::Stopped) {
        stop();
    }
}
