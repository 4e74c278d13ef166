// One client per user: a second launch hands over and the first comes forward; a socket left by a
// crash does not block the next start.
#include "core/platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(SingleInstance, ASecondClaimHandsOverAndTheFirstIsAskedToComeForward)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("velmora.sock"));
    SingleInstance first(name);
    ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
    ASSERT_TRUE(first.isListening());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);

    SingleInstance second(name);
    EXPECT_EQ(second.claim(500), SingleInstance::Role::HandedOver);
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(raised.wait(2000) || raised.count() == 1);
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, ASocketLeftByACrashIsRemovedBeforeListening)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("velmora.sock"));
    // A bound Unix socket nobody listens on: what a killed process leaves behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(name));

    SingleInstance next(name);
    EXPECT_EQ(next.claim(300), SingleInstance::Role::Primary);
    EXPECT_TRUE(next.isListening());
}

TEST(SingleInstance, TheDefaultNameIsTheUsersOwnRuntimeFolder)
{
    const QString name = SingleInstance::defaultName();
    EXPECT_TRUE(name.endsWith(QLatin1String("/app.velmora.Velmora.sock"))) << name.toStdString();
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        EXPECT_TRUE(name.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

// The real program, twice, with its own home: the second launch exits at once and the first says it
// was asked to raise its window. No server is needed; the client stays on its sign-in page.
TEST(SingleInstance, TwoLaunchesOfTheProgramMakeOneWindow)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/velmora"));
    if (!QFile::exists(program))
        GTEST_SKIP() << "the program is not built beside the tests";
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    const QString socket = home.filePath(QStringLiteral("run/app.velmora.Velmora.sock"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 15000)) << first.readAll().constData();

    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().constData();

    QByteArray out;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            out += first.readAll();
            return out.contains("Another launch handed over; raising the window");
        },
        5000))
        << out.constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    // The first run's log file holds the same line; the second launch wrote none of its own.
    QFile log(home.filePath(QStringLiteral("data/Velmora/Velmora/logs/velmora.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_EQ(logged.count(") starting"), 1) << logged.constData();
    EXPECT_TRUE(logged.contains("velmora.app: Another launch handed over")) << logged.constData();

    first.terminate();
    if (!first.waitForFinished(5000))
        first.kill();
}

} // namespace
