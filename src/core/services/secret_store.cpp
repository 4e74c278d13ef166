/*
 * Two implementations of the credential store: one answers from a hash without suspending, the
 * other runs one QtKeychain job per call through runJob(). The keychain variant turns job errors
 * into a logged warning instead of an exception, so a caller cannot tell from the result that a
 * write was not kept.
 */
#include "core/services/secret_store.h"

#include "core/logging/log_categories.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> MemorySecretStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecretStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

void KeychainSecretStore::reportUnavailable(const QString &reason)
{
    // One warning per store object: later failures of the same store stay silent.
    if (m_reported)
        return;
    m_reported = true;
    qCWarning(lcStorage,
              "[storage] The system secret store is not available (%s); the session will not be kept after the "
              "program closes.",
              qUtf8Printable(reason));
}

namespace {
// EntryNotFound is not in the list, since it means a missing key and not a store out of reach.
bool isUnavailable(QKeychain::Error e)
{
    return e == QKeychain::NoBackendAvailable || e == QKeychain::AccessDenied || e == QKeychain::AccessDeniedByUser
        || e == QKeychain::NotImplemented || e == QKeychain::OtherError || e == QKeychain::CouldNotDeleteEntry;
}

template<typename Job>
QCoro::Task<void> runJob(Job *job)
{
    // The caller's unique_ptr owns the job and reads its error and text after the wait; a job that
    // deleted itself on finishing would leave that pointer dangling.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // A job can finish inside start() (no backend at all), before anything waits for the signal.
    bool done = false;
    const QMetaObject::Connection c = QObject::connect(job, &QKeychain::Job::finished, job, [&done] { done = true; });
    job->start();
    // Waiting for a signal that was already emitted would never end, so the wait is skipped when
    // start() has set the flag.
    if (!done)
        co_await qCoro(job, &QKeychain::Job::finished);
    // The lambda refers to a local of this coroutine, so the connection must not outlive it.
    QObject::disconnect(c);
}
} // namespace

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    co_await runJob(job.get());
    if (job->error() == QKeychain::NoError)
        co_return job->textData();
    // A missing entry is an ordinary answer and is not reported; both it and a failed store give
    // nullopt.
    if (job->error() != QKeychain::EntryNotFound)
        reportUnavailable(job->errorString());
    co_return std::nullopt;
}

QCoro::Task<void> KeychainSecretStore::write(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError && isUnavailable(job->error()))
        reportUnavailable(job->errorString());
}

QCoro::Task<void> KeychainSecretStore::remove(QString key)
{
    std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        reportUnavailable(job->errorString());
}
