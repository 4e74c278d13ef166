/*
 * Logs the failure of a task nobody awaits, and ties the running task to its context object.
 */
#include "core/state/detached.h"

#include "core/logging/log_categories.h"

#include <QObject>

void detached_detail::logFailure(const QString &what, const QString &text)
{
    qCWarning(lcApp).noquote() << what + QStringLiteral(" failed: ") + text;
}

void detached_detail::own(QCoro::Task<void> task, QObject *context)
{
    QCoro::connect(std::move(task), context, [] {});
}
