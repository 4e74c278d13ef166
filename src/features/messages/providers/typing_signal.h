#pragma once
// When the composer tells the others that the user is typing: "typing" at once on every edit, and
// "stopped" two seconds after the last one. Leaving the conversation cancels the countdown without
// a final "stopped". The countdown runs on a clock that tests replace.
#include <functional>
#include <memory>

class TypingSignal {
public:
    static constexpr int kQuietMs = 2000;

    // A one-shot countdown; start() replaces a pending one.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual void start(int ms, std::function<void()> fire) = 0;
        virtual void cancel() = 0;
        virtual bool isPending() const = 0;
    };

    // `send(true)` / `send(false)` emit the typing events. Without a clock a QTimer is used.
    explicit TypingSignal(std::function<void(bool)> send, std::unique_ptr<Clock> clock = {});
    ~TypingSignal();

    // An edit of the composer's text (also one that empties it).
    void edited();
    // The screen goes away: the countdown is cancelled and nothing more is sent.
    void stop();
    bool isPending() const { return m_clock->isPending(); }

private:
    std::function<void(bool)> m_send;
    std::unique_ptr<Clock> m_clock;
};
