/*
 * Sends "typing" on each edit and restarts a one-shot countdown whose end sends "stopped";
 * cancelling it drops that last event.
 */
#include "features/messages/providers/typing_signal.h"

#include <QTimer>

namespace {

class TimerClock final : public TypingSignal::Clock {
public:
    TimerClock() { m_timer.setSingleShot(true); }
    void start(int ms, std::function<void()> fire) override
    {
        m_timer.stop();
        QObject::disconnect(m_connection);
        // The old connection is dropped before this one is made; otherwise every restart would
        // leave one more callback behind, and a single timeout would run them all.
        m_connection = QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fire));
        m_timer.start(ms);
    }
    void cancel() override
    {
        m_timer.stop();
        QObject::disconnect(m_connection);
    }
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

} // namespace

TypingSignal::TypingSignal(std::function<void(bool)> send, std::unique_ptr<Clock> clock)
    : m_send(std::move(send)), m_clock(clock ? std::move(clock) : std::make_unique<TimerClock>())
{}

// The pending callback captures `this`, so it must not outlive the object.
TypingSignal::~TypingSignal() { m_clock->cancel(); }

void TypingSignal::edited()
{
    m_send(true);
    m_clock->start(kQuietMs, [this] { m_send(false); });
}

void TypingSignal::stop() { m_clock->cancel(); }
