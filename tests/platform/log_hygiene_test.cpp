// A signed-in run against the dev server, with every log area on and the log file written: no file
// the client wrote (log folder, preferences, caches, the keyring's own files) holds the session
// token, the session cookie, the password or the text of the chat message that was sent.
#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/logging/log_file.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "core/services/secret_store.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/provider_registry.h"
#include "features/messages/providers/chat_provider.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/wait_until.h"

#include <QDirIterator>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr qint64 kBekzatChat = 3;
constexpr char kPassword[] = "student123";

// Every regular file below `dir` holding any of `needles`, as "file: needle".
QStringList filesHolding(const QString &dir, const QMap<QString, QByteArray> &needles)
{
    QStringList found;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (auto n = needles.cbegin(); n != needles.cend(); ++n)
            if (!n.value().isEmpty() && bytes.contains(n.value()))
                found << QStringLiteral("%1: %2").arg(path, n.key());
    }
    return found;
}

TEST(LogHygiene, NoCredentialOrMessageTextInAnyFileTheClientWrote)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    AppConfig::setServerOriginForTesting(server.origin());
    server.admin(QStringLiteral("chat/bot"), R"({"enabled":false})");

    // The client's folders, all inside one scratch root.
    QTemporaryDir root;
    for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(var, QFile::encodeName(root.filePath(QString::fromLatin1(var).toLower())));
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.*=true"));
    ASSERT_TRUE(vlog::installFileLog({vlog::defaultLogDir()}));
    const QString logDir = vlog::defaultLogDir();

    QByteArray token, cookie;
    const QString text = QStringLiteral("hygiene probe %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    {
        StorageService storage(std::make_unique<KeychainSecretStore>());
        await(storage.init());
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        AuthProvider auth(storage);
        SettingsProvider settings(QStringLiteral("en"), storage);
        ProviderRegistry registry;
        registry.place(&auth);
        registry.place(&settings);
        ProviderRegistry::setGlobal(&registry);

        ASSERT_TRUE(await(auth.login(QStringLiteral("student"), QString::fromLatin1(kPassword))));
        token = apiService().token().value_or(QString()).toUtf8();
        cookie = apiService().cookie().value_or(QString()).section(QLatin1Char('='), -1).toUtf8();
        ASSERT_GE(token.size(), 8);
        ASSERT_GE(cookie.size(), 8);

        {
            ChatProvider chat;
            chat.ensureSocket();
            ASSERT_TRUE(waitUntil([] { return chatSocketService().isConnected(); }));
            // Kept alive by the listener, which the process-wide channel keeps to its end.
            auto echoes = std::make_shared<int>(0);
            chatSocketService().on(QStringLiteral("chat:message"), [echoes](const vjson::Value &) { ++*echoes; });
            await(chat.openConversation(kBekzatChat));
            ASSERT_TRUE(await(chat.sendMessage(text)));
            ASSERT_TRUE(waitUntil([&] { return *echoes >= 1; })); // the channel's echo of the message
        }
        // A careless line anywhere would be caught by the file's filter.
        qCDebug(lcApi).noquote() << "Authorization: Bearer" << QString::fromUtf8(token);
        qCDebug(lcApi).noquote() << "Cookie: corvane_session=" + QString::fromUtf8(cookie);
        // The session does not await the secret store's write of the cookie: wait until it is there.
        const std::optional<QString> sessionCookie = apiService().cookie();
        ASSERT_TRUE(waitUntil([&] { return await(storage.getSessionCookie()) == sessionCookie; }));
        chatSocketService().disconnect();
        ProviderRegistry::setGlobal(nullptr);
    }
    vlog::closeFileLog();
    QLoggingCategory::setFilterRules(QString());

    // The run did log (the test would prove nothing otherwise) ...
    QFile log(QDir(logDir).filePath(QStringLiteral("velmora.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("[API] POST")) << logged.left(2000).constData();
    EXPECT_TRUE(logged.contains("[redacted]"));
    // ... and holds none of the secrets, nor does anything else under the client's folders or home.
    const QMap<QString, QByteArray> needles{{QStringLiteral("token"), token},
                                            {QStringLiteral("cookie"), cookie},
                                            {QStringLiteral("password"), QByteArray(kPassword)},
                                            {QStringLiteral("message text"), text.toUtf8()}};
    EXPECT_EQ(filesHolding(root.path(), needles), QStringList());
    if (const QString home = qEnvironmentVariable("HOME"); home.startsWith(QDir::tempPath()))
        EXPECT_EQ(filesHolding(home, needles), QStringList()); // the private keyring's home
}

} // namespace
