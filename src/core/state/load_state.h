#pragma once
// The state of one load that a screen shows: nothing yet, in progress, data, an empty answer, or a
// failure with the error's text. A provider or screen runs each load through run(); the view
// (StateView) shows progress, the error with Retry, the empty state or the data from it.
//
// The latest load wins: when a load starts while an earlier one is still waiting (a selector changed
// twice, month buttons pressed quickly), the earlier one's answer is dropped, never applied, and only
// the latest one's outcome is shown.
#include "core/state/detached.h"
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Hands out tickets; only the newest ticket is current. For loads that do not need a LoadState.
class LatestGuard {
public:
    using Ticket = quint64;
    Ticket next() { return ++m_latest; }
    bool isCurrent(Ticket t) const { return t == m_latest; }
    // Makes every ticket handed out so far stale.
    void invalidate() { ++m_latest; }

private:
    Ticket m_latest = 0;
};

// Given to LoadState::run: a failed load drops the data earlier loads applied, through `clear`, so
// that nothing stays on hand that could be taken for the failed load's answer (a course page asked
// for course 4 must not be left holding course 3). Without it, a failure keeps what was applied.
struct ClearOnFailure {
    std::function<void()> clear;
};

class LoadState : public Notifier {
    Q_OBJECT
public:
    enum class Phase { idle, loading, ready, empty, failed };

    using Notifier::Notifier;

    Phase phase() const { return m_phase; }
    bool isLoading() const { return m_phase == Phase::loading; }
    // The error's text form when the last load failed, else empty.
    QString error() const { return m_error; }
    // Data was applied by some load (it may be shown again after a failed reload).
    bool hasLoaded() const { return m_loadedOnce; }

    // Runs `task`; when its answer is still the latest, `apply(value)` stores it and returns whether
    // there is anything to show (false: the empty state). Returns true when the answer was applied.
    // `apply` may throw to fail the load (an answer that does not read). A failure sets the error
    // text and keeps whatever was applied before; see the overload below for data that must go.
    template<typename T, typename Apply>
    QCoro::Task<bool> run(QCoro::Task<T> task, Apply apply)
    {
        return run(std::move(task), std::move(apply), ClearOnFailure{});
    }
    // As above; a failure also calls `onFailure.clear` (when set) and hasLoaded() turns false.
    template<typename T, typename Apply>
    QCoro::Task<bool> run(QCoro::Task<T> task, Apply apply, ClearOnFailure onFailure)
    {
        const LatestGuard::Ticket ticket = begin();
        QPointer<LoadState> self(this);
        QString failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                if (!self || !m_guard.isCurrent(ticket))
                    co_return false;
                finish(ticket, apply());
            } else {
                T value = co_await std::move(task);
                if (!self || !m_guard.isCurrent(ticket))
                    co_return false;
                finish(ticket, apply(std::move(value)));
            }
            co_return true;
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        if (!self || !m_guard.isCurrent(ticket))
            co_return false;
        if (onFailure.clear) {
            onFailure.clear();
            m_loadedOnce = false;
        }
        fail(ticket, failure);
        co_return false;
    }

    // Data read by other means (a test, a benchmark, a list built in place) was stored: ready, or
    // empty without data, as after a load; a load still waiting is dropped when it answers.
    void setLoaded(bool hasData);

    // By hand, for what run() cannot express: a screen whose steps are awaited one by one with their
    // own outcomes (a report's definition before its rows), and the views' tests that step a state
    // through its phases. Providers use run().
    LatestGuard::Ticket begin();
    void finish(LatestGuard::Ticket ticket, bool hasData);
    void fail(LatestGuard::Ticket ticket, const QString &error);
    // Back to idle; any load still waiting is dropped when it answers.
    void reset();

private:
    void setPhase(Phase phase, QString error);

    LatestGuard m_guard;
    Phase m_phase = Phase::idle;
    QString m_error;
    bool m_loadedOnce = false;
};
