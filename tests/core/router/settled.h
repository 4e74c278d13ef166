#pragma once
// A pushed page's completion for tests: the value it completed with once queued events have run, or
// none while it is still pending, so a missing completion fails the test instead of hanging it.
#include <QCoreApplication>
#include <QCoroTask>
#include <QVariant>

#include <optional>

inline std::optional<QVariant> settled(QCoro::Task<QVariant> &task)
{
    QCoreApplication::processEvents();
    if (!task.isReady())
        return std::nullopt;
    return QCoro::waitFor(std::move(task));
}
