/*
 * Writes settings through a StorageService, opens the same preferences file again and checks what
 * is left, including after a session was cleared or the file was damaged. Preferences go to a JSON
 * file in a temporary folder, while secrets go to a store in memory. Each open() makes a new,
 * empty secret store, so only the preferences carry over from one service to the next. The last
 * test leaves the service out and uses the system keychain store with its session bus out of
 * reach.
 */
#include "core/services/storage_service.h"
#include "support/async.h"
#include "support/stderr_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, the same as a file without content, so existence
// has to be checked some other way.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces earlier content but creates no folders, so callers make the path first. A failed ASSERT
// leaves only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

struct Fixture {
    QTemporaryDir dir;
    // Built from dir, which therefore has to be declared first. The prefs folder does not exist at
    // the start.
    QString path = dir.filePath(QStringLiteral("prefs/preferences.json"));
    // Not owned: it points into the store of the service opened last and is valid only as long as
    // that service lives.
    MemorySecretStore *secrets = nullptr;

    std::unique_ptr<StorageService> open()
    {
        auto store = std::make_unique<MemorySecretStore>();
        // Taken before the store is moved into the service; afterwards the local pointer is null.
        secrets = store.get();
        auto s = std::make_unique<StorageService>(std::move(store), path);
        // Loading is finished before the service is handed out, so tests can read values right
        // away.
        await(s->init());
        return s;
    }
};

TEST(StorageService, ValuesSurviveAReopenWithTheirTypes)
{
    Fixture fx;
    {
        // Lives in its own scope, so the first service is gone before the file is read.
        auto s = fx.open();
        s->setUserData(QStringLiteral(R"({"user_id":7})"));
        s->setUserId(7);
        s->setUserKind(QStringLiteral("student"));
        s->setUserRole(QStringLiteral("student"));
        s->setLanguage(QStringLiteral("fa"));
        s->setThemeMode(QStringLiteral("dark"));
    }
    const vjson::Value onDisk = vjson::parse(readFile(fx.path).toStdString());
    EXPECT_TRUE(onDisk.get_object().at("user_id").is_int64()); // an integer, not text
    auto s = fx.open();
    EXPECT_EQ(s->getUserData().value_or(QString()), QStringLiteral(R"({"user_id":7})"));
    EXPECT_EQ(s->getLanguage().value_or(QString()), QStringLiteral("fa"));
    EXPECT_EQ(s->getThemeMode().value_or(QString()), QStringLiteral("dark"));
    EXPECT_EQ(s->getUserKind().value_or(QString()), QStringLiteral("student"));
}

TEST(StorageService, ClearSessionKeepsLanguageAndTheme)
{
    Fixture fx;
    auto s = fx.open();
    await(s->setAuthToken(QStringLiteral("tok")));
    await(s->setSessionCookie(QStringLiteral("corvane_session=c")));
    // Written straight into the store, past the service, so that clearSession() has a key to
    // remove besides the token and the cookie set above.
    await(fx.secrets->write(QStringLiteral("session_token"), QStringLiteral("legacy")));
    s->setUserData(QStringLiteral("{}"));
    s->setUserId(1);
    s->setUserKind(QStringLiteral("educational"));
    s->setUserRole(QStringLiteral("teacher"));
    s->setLanguage(QStringLiteral("ru"));
    s->setThemeMode(QStringLiteral("light"));

    await(s->clearSession());
    EXPECT_TRUE(fx.secrets->values().isEmpty());
    const vjson::Object &prefs = s->prefs().values();
    for (const char *gone : {"user_data", "user_id", "user_kind", "user_role"})
        EXPECT_FALSE(prefs.contains(gone)) << gone;
    EXPECT_EQ(s->getLanguage().value_or(QString()), QStringLiteral("ru"));
    EXPECT_EQ(s->getThemeMode().value_or(QString()), QStringLiteral("light"));

    await(s->clearSession()); // deleting what is not there is not an error
    // Read by a second service while the first is still open, so the removal has already reached
    // the disk.
    EXPECT_FALSE(fx.open()->prefs().values().contains("user_id"));
}

TEST(StorageService, LegacyServerAddressIsRemoved)
{
    Fixture fx;
    // Needed because the file is written before any service has had a chance to create its folder.
    QDir().mkpath(QFileInfo(fx.path).absolutePath());
    writeFile(fx.path, R"({"base_url": "https://old.example.com", "language_code": "ky"})");
    auto s = fx.open();
    s->clearBaseUrl();
    // A fresh service reads the file again, which shows that the key is gone from the disk and not
    // just from memory.
    EXPECT_FALSE(fx.open()->prefs().values().contains("base_url"));
    EXPECT_EQ(s->getLanguage().value_or(QString()), QStringLiteral("ky"));
}

TEST(StorageService, DamagedFileIsMovedAsideAndTheProgramStartsEmpty)
{
    // An object cut short, valid JSON that is not an object, bytes that are not UTF-8, and an
    // empty file. All four count as damaged.
    const QByteArray damaged[] = {"{\"language_code\": \"ru\"", "[1, 2, 3]", "\xff\xfe garbage", ""};
    for (const QByteArray &content : damaged) {
        // A new folder for each content, so that the backup count below starts from zero.
        Fixture fx;
        QDir().mkpath(QFileInfo(fx.path).absolutePath());
        writeFile(fx.path, content);
        // Set up before open(), because the complaint is written while the file is loaded.
        StderrCapture log;
        auto s = fx.open();
        const QByteArray said = log.text();
        EXPECT_TRUE(s->prefs().values().empty());
        EXPECT_EQ(said.count("[storage]"), 1) << said.constData();
        const QStringList backups
            = QDir(QFileInfo(fx.path).absolutePath()).entryList({QStringLiteral("preferences.json.corrupt-*")});
        // Asserted, since first() on an empty list is not allowed.
        ASSERT_EQ(backups.size(), 1);
        // The backup holds the original bytes, so nothing the user had is lost.
        EXPECT_EQ(readFile(QFileInfo(fx.path).absolutePath() + QLatin1Char('/') + backups.first()), content);
        s->setLanguage(QStringLiteral("en")); // and the store works again
        EXPECT_EQ(fx.open()->getLanguage().value_or(QString()), QStringLiteral("en"));
    }
}

} // namespace

namespace {

// With no reachable secret store, nothing is written anywhere and one line says why.
TEST(KeychainSecretStore, UnavailableStoreKeepsNothingAndSaysSoOnce)
{
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Points to a socket that does not exist, so connecting to the bus fails. This comes before
    // the store is created, so the store never sees the real one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus");
    {
        KeychainSecretStore store(QStringLiteral("VelmoraTestUnavailable"));
        StderrCapture log;
        await(store.write(QStringLiteral("auth_token"), QStringLiteral("secret-token-value")));
        await(store.write(QStringLiteral("session_cookie"), QStringLiteral("corvane_session=xyz")));
        // The write just before did not fail loudly, but nothing was kept, not even in memory.
        EXPECT_FALSE(await(store.read(QStringLiteral("auth_token"))).has_value());
        const QByteArray said = log.text();
        // Three calls met the missing store and only one line was written.
        EXPECT_EQ(said.count("secret store is not available"), 1) << said.constData();
        // The message must not carry the value it could not save.
        EXPECT_FALSE(said.contains("secret-token-value"));
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
}

} // namespace
