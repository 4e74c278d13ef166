/*
 * Moves a load through its phases. begin() makes earlier tickets stale, and finish() or fail()
 * with a stale ticket changes nothing.
 */
#include "core/state/load_state.h"

LatestGuard::Ticket LoadState::begin()
{
    const LatestGuard::Ticket t = m_guard.next();
    setPhase(Phase::loading, {});
    return t;
}

void LoadState::finish(LatestGuard::Ticket ticket, bool hasData)
{
    if (!m_guard.isCurrent(ticket))
        return;
    m_loadedOnce = true;
    setPhase(hasData ? Phase::ready : Phase::empty, {});
}

void LoadState::fail(LatestGuard::Ticket ticket, const QString &error)
{
    if (!m_guard.isCurrent(ticket))
        return;
    setPhase(Phase::failed, error);
}

void LoadState::setLoaded(bool hasData) { finish(begin(), hasData); }

void LoadState::reset()
{
    m_guard.invalidate();
    m_loadedOnce = false;
    setPhase(Phase::idle, {});
}

void LoadState::setPhase(Phase phase, QString error)
{
    // Both fields are set before listeners run, so a handler sees a matching phase and error.
    m_phase = phase;
    m_error = std::move(error);
    notifyListeners();
}
