// One client per user: a second launch hands over and the first comes forward; a socket left by a
// crash does not block the next start.
#include "core/platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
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
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
        && SingleInstance::isPrivateFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), ::geteuid())) {
        EXPECT_TRUE(name.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    }
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOpen
    = kOwnerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// The socket never goes where another user could be listening first: a runtime folder that is
// missing, open to others or someone else's is passed over for the user's own cache folder, and
// with no private folder at all there is no socket (the program runs without single-instance).
TEST(SingleInstance, TheSocketGoesOnlyIntoAFolderThatIsTheUsersAlone)
{
    const uint me = ::geteuid();
    const uint someoneElse = me + 1; // our own folders, judged as if they were another user's
    enum Runtime { Private, OpenToAll, Missing, Unset, LinkToPrivate, AFile };
    enum Fallback { Absent, OpenFolder, AFileThere };
    struct Case {
        const char *what;
        Runtime runtime;
        Fallback fallback;
        uint owner;
        const char *expected; // "runtime", "fallback" or "" (none)
    };
    const Case cases[] = {
        {"a private runtime folder", Private, Absent, me, "runtime"},
        {"a runtime folder open to all (0755)", OpenToAll, Absent, me, "fallback"},
        {"a missing runtime folder", Missing, Absent, me, "fallback"},
        {"no XDG_RUNTIME_DIR", Unset, Absent, me, "fallback"},
        {"a runtime folder that is a link", LinkToPrivate, Absent, me, "fallback"},
        {"a runtime 'folder' that is a file", AFile, Absent, me, "fallback"},
        {"an own fallback folder left open is narrowed", Missing, OpenFolder, me, "fallback"},
        {"someone else's folders", Private, OpenFolder, someoneElse, ""},
        {"no fallback folder can be made", Missing, AFileThere, me, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString runtime = dir.filePath(QStringLiteral("run"));
        const QString fallback = dir.filePath(QStringLiteral("cache/Velmora/run"));
        switch (c.runtime) {
        case Private:
        case OpenToAll:
            ASSERT_TRUE(QDir().mkdir(runtime));
            ASSERT_TRUE(QFile::setPermissions(runtime, c.runtime == Private ? kOwnerOnly : kOpen));
            break;
        case LinkToPrivate:
            ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("real"))));
            ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("real")), kOwnerOnly));
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), runtime));
            break;
        case AFile: {
            QFile f(runtime);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        case Missing:
        case Unset:
            break;
        }
        if (c.fallback == OpenFolder) {
            ASSERT_TRUE(QDir().mkpath(fallback));
            ASSERT_TRUE(QFile::setPermissions(fallback, kOpen));
        } else if (c.fallback == AFileThere) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(fallback).path()));
            QFile f(fallback);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }

        const QString name = SingleInstance::socketPathFor(c.runtime == Unset ? QString() : runtime, fallback, c.owner);
        const QString expected = !*c.expected
            ? QString()
            : QDir(QString::fromLatin1(c.expected) == QLatin1String("runtime") ? runtime : fallback)
                  .filePath(QStringLiteral("app.velmora.Velmora.sock"));
        EXPECT_EQ(name, expected);
        EXPECT_FALSE(name.startsWith(QDir::tempPath() + QStringLiteral("/app.velmora")));
        if (QString::fromLatin1(c.expected) == QLatin1String("fallback")) {
            EXPECT_EQ(QFile::permissions(fallback) & 0x7077, kOwnerOnly & 0x7077) << "the fallback is owner-only";
        }
        if (c.runtime == OpenToAll) {
            EXPECT_EQ(QFile::permissions(runtime) & 0x7077, kOpen & 0x7077) << "the system's folder is left alone";
        }
    }
}

// Through the environment, as the program starts: a runtime folder open to others is not used.
TEST(SingleInstance, TheDefaultNamePassesOverARuntimeFolderOpenToOthers)
{
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkdir(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, kOpen));
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    const QString name = SingleInstance::defaultName();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("XDG_CACHE_HOME", savedCache);
    EXPECT_TRUE(name.startsWith(dir.filePath(QStringLiteral("cache/")))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QLatin1String("/run/app.velmora.Velmora.sock"))) << name.toStdString();
}

TEST(SingleInstance, WithoutAPrivateFolderTheProgramRunsWithoutListening)
{
    SingleInstance instance{QString()};
    EXPECT_EQ(instance.claim(200), SingleInstance::Role::Primary);
    EXPECT_FALSE(instance.isListening());
}

// Windows pipes share one namespace: the name must differ for every user (whatever script the name
// is in) and every login session, and hold only characters a pipe name takes.
TEST(SingleInstance, PipeNamesAreOnePerUserAndSession)
{
    struct Case {
        const char *user;
        quint32 session;
    };
    const Case cases[] = {
        {"sid:S-1-5-21-1004336348-1177238915-682003330-1001", 1},
        {"sid:S-1-5-21-1004336348-1177238915-682003330-1002", 1},
        {"sid:S-1-5-21-1004336348-1177238915-682003330-1001", 2}, // the same user, another session
        {"name:SCHOOL\\Айгуль", 1},
        {"name:SCHOOL\\Айдар", 1}, // Cyrillic names that a Latin-only filter made the same
        {"name:SCHOOL\\علی", 1},
        {"name:SCHOOL\\", 1},
        {"name:SCHOOL\\amy", 1},
    };
    QSet<QString> names;
    for (const Case &c : cases) {
        const QString user = QString::fromUtf8(c.user);
        const QString name = SingleInstance::pipeName(user, c.session);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name, SingleInstance::pipeName(user, c.session)) << "the same on every launch";
        EXPECT_TRUE(name.startsWith(QLatin1String("app.velmora.Velmora-")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9.-]+$")).match(name).hasMatch());
        EXPECT_LT(name.size(), 200);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), qsizetype(std::size(cases)));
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
