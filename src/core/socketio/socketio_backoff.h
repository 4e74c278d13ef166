#pragma once
// Reconnection delays with exponential growth and jitter, as the reference JavaScript client
// computes them: first delay `min`, doubled per attempt, capped at `max`, each spread by up to
// `jitter` of itself in either direction so that many clients do not come back in step.
#include <functional>

namespace socketio {

class Backoff {
public:
    // `random` returns numbers in [0, 1); the default draws from a process-wide generator.
    explicit Backoff(int minMs = 1000, int maxMs = 5000, double jitter = 0.5, std::function<double()> random = {});

    int nextDelayMs();
    void reset() { m_attempts = 0; }
    int attempts() const { return m_attempts; }

private:
    int m_minMs;
    int m_maxMs;
    double m_jitter;
    int m_attempts = 0;
    std::function<double()> m_random;
};

} // namespace socketio
