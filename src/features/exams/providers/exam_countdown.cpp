#include "features/exams/providers/exam_countdown.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {
qint64 monotonicMs()
{
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}
} // namespace

ExamCountdown::ExamCountdown(QObject *parent) : QObject(parent), m_clock(monotonicMs), m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ExamCountdown::tick);
}

ExamCountdown::~ExamCountdown() = default;

void ExamCountdown::setClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(monotonicMs); }

void ExamCountdown::start(qint64 remainingSeconds)
{
    m_remaining = std::max<qint64>(0, remainingSeconds);
    // A limit too large for a millisecond deadline never runs out in practice; cap it instead of
    // overflowing.
    constexpr qint64 kMaxSeconds = std::numeric_limits<qint64>::max() / 4000;
    m_deadlineMs = m_clock() + std::min(m_remaining, kMaxSeconds) * 1000;
    m_running = true;
    if (!m_manual)
        m_timer->start();
}

void ExamCountdown::stop()
{
    m_running = false;
    m_timer->stop();
}

void ExamCountdown::tick()
{
    if (!m_running)
        return;
    if (m_remaining <= 0) {
        stop();
        Q_EMIT expired();
        return;
    }
    // Whole seconds still to go, rounded up, so a tick a few milliseconds early or late still
    // shows exactly one second less; never more than one second less than before unless the ticks
    // really fell behind.
    const qint64 leftMs = m_deadlineMs - m_clock();
    const qint64 byDeadline = leftMs <= 0 ? 0 : (leftMs + 999) / 1000;
    m_remaining = std::clamp<qint64>(byDeadline, 0, m_remaining - 1);
    Q_EMIT remainingChanged(m_remaining);
}
