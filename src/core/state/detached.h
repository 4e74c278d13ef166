#pragma once
// Starting a task that nobody awaits. The task stays owned until it finishes; when `context` is
// destroyed first, nothing more runs on its behalf. An exception the task throws is written to the
// log as "<what> failed: <text>" instead of being lost.
#include <QCoroTask>
#include <QString>

#include <exception>
#include <utility>

class QObject;

// The text of any failure as the user sees it: an ApiException's message, a parse error's reason.
inline QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

namespace detached_detail {
void logFailure(const QString &what, const QString &text);
void own(QCoro::Task<void> task, QObject *context);

template<typename T>
QCoro::Task<void> logged(QCoro::Task<T> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        logFailure(what, errorText(e));
    } catch (...) {
        logFailure(what, QStringLiteral("unknown error"));
    }
}
} // namespace detached_detail

template<typename T>
void startDetached(QCoro::Task<T> task, QObject *context, QString what)
{
    detached_detail::own(detached_detail::logged(std::move(task), std::move(what)), context);
}
