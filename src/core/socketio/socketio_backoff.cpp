#include "core/socketio/socketio_backoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace socketio {

Backoff::Backoff(int minMs, int maxMs, double jitter, std::function<double()> random)
    : m_minMs(std::max(minMs, 0)),
      m_maxMs(std::max(maxMs, m_minMs)),
      m_jitter(jitter > 0 && jitter <= 1 ? jitter : 0),
      m_random(random ? std::move(random) : [] { return QRandomGenerator::global()->generateDouble(); })
{}

int Backoff::nextDelayMs()
{
    // The exponent stops growing once the cap is reached, so endless attempts never overflow.
    double ms = m_minMs * std::pow(2.0, std::min(m_attempts, 30));
    if (m_attempts < 1'000'000)
        ++m_attempts;
    if (m_jitter > 0) {
        const double rand = m_random();
        const double deviation = std::floor(rand * m_jitter * ms);
        // The same draw picks the direction, from its first decimal digit.
        ms = (int(std::floor(rand * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    return int(std::min(ms, double(m_maxMs)));
}

} // namespace socketio
