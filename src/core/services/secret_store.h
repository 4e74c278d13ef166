#pragma once
// The operating system's protected store for the session credentials, behind a small interface so
// that unit tests run against memory.
#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a key that is not there is not an error.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

class MemorySecretStore final : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    const QHash<QString, QString> &values() const { return m_values; }

private:
    QHash<QString, QString> m_values;
};

// QtKeychain: Secret Service on Linux, Credential Manager on Windows; the plain-text fallback stays
// off. When no store is reachable, nothing is written anywhere: the session lasts for this run only,
// and one log line says so.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Velmora"));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    void reportUnavailable(const QString &reason);
    QString m_service;
    bool m_reported = false;
};
