#include "core/state/detached.h"

#include <QLoggingCategory>
#include <QObject>

Q_LOGGING_CATEGORY(lcTasks, "velmora.tasks")

void detached_detail::logFailure(const QString &what, const QString &text)
{
    qCWarning(lcTasks).noquote() << what + QStringLiteral(" failed: ") + text;
}

void detached_detail::own(QCoro::Task<void> task, QObject *context)
{
    QCoro::connect(std::move(task), context, [] {});
}
