#pragma once
// The exam clock. The remaining time is derived on every tick from a deadline on a monotonic clock
// set when the countdown starts, so a tick that comes late (a busy event loop, a machine that
// slept) never lets the clock drift behind the server's limit; with ticks on time it counts down in
// exact one-second steps. The tick that finds zero already shown stops the clock and reports
// expiry, once.
#include <QObject>

#include <functional>

class QTimer;

class ExamCountdown : public QObject {
    Q_OBJECT
public:
    // Milliseconds on a monotonic clock. Tests pass a fake one and call tick() themselves.
    using Clock = std::function<qint64()>;

    explicit ExamCountdown(QObject *parent = nullptr);
    ~ExamCountdown() override;

    void setClock(Clock clock);
    // Tests tick by hand: no timer runs.
    void setManualTicks(bool manual) { m_manual = manual; }
    qint64 now() const { return m_clock(); }

    // Starts (or restarts) one-second ticks with `remainingSeconds` left.
    void start(qint64 remainingSeconds);
    // Stops ticking; the remaining time stays where it is.
    void stop();
    bool isRunning() const { return m_running; }
    qint64 remainingSeconds() const { return m_remaining; }

public Q_SLOTS:
    // One tick: either a new (smaller or equal) remaining time, or expiry when zero was already
    // showing.
    void tick();

Q_SIGNALS:
    void remainingChanged(qint64 remainingSeconds);
    void expired();

private:
    Clock m_clock;
    QTimer *m_timer;
    qint64 m_deadlineMs = 0;
    qint64 m_remaining = 0;
    bool m_running = false;
    bool m_manual = false;
};
