// The log file: credentials never reach it, it rotates within its budget, and the diagnostics read
// its last lines.
#include "core/logging/diagnostics.h"
#include "core/logging/log_categories.h"
#include "core/logging/log_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(LogRedaction, TakesOutCredentialsAndKeepsTheRest)
{
    struct Case {
        const char *line;
        const char *secret; // must be gone ("" when the line is to stay as it is)
    };
    const Case cases[] = {
        {"Authorization: Bearer eyJhbGciOi.payload.sig", "eyJhbGciOi.payload.sig"},
        {"authorization=Bearer abc123", "abc123"},
        {"header Bearer tok_987654 sent", "tok_987654"},
        {"Cookie: corvane_session=s%3Asecretvalue; other=1", "s%3Asecretvalue"},
        {"set-cookie: corvane_session=xyz789; Path=/; HttpOnly", "xyz789"},
        {"[API] GET http://127.0.0.1:8787/socket.io/?token=sekret123&EIO=4", "sekret123"},
        {"form: username=amy&password=hunter2&x=1", "hunter2"},
        {R"(body {"username":"amy","password":"hunter2"})", "hunter2"},
        {R"(answer {"success":true,"token":"jwt.abc.def","user":{"id":1}})", "jwt.abc.def"},
        {R"(saved {"auth_token": "tok \"quoted\" end"})", "quoted"},
        {"corvane_session=abc.def", "abc.def"},
        {R"(headers {"x-auth-token":"tok-in-a-header"})", "tok-in-a-header"},
        {R"(refresh {"access":"acc.ess.tok","refresh": "ref.resh.tok"})", "acc.ess.tok"},
        {R"(refresh {"access":"acc.ess.tok","refresh": "ref.resh.tok"})", "ref.resh.tok"},
        {R"(me {"session": {"id": 7, "token": "nested-tok"}, "user": 1})", "nested-tok"},
        {R"(me {"Session":{"inner":{"deeper":"deep-tok"}}})", "deep-tok"},
        {R"(keys {"tokens": ["tok-one", "tok-two"]})", "tok-one"},
        {R"(keys {"tokens": ["tok-one", "tok-two"]})", "tok-two"},
        {R"(cut {"token": ["tok-cut-off", "and-more)", "and-more"},
        {"GET /v1/items?api_key=ak_live_123&page=2", "ak_live_123"},
        {"opened with jwt=eyJ.hdr.sig in the address", "eyJ.hdr.sig"},
        {"X-Api-Key: key-in-header", "key-in-header"},
        {"x-access-token: acc-in-header", "acc-in-header"},
        {"fetch https://amy:hunter2@example.com/files", "hunter2"},
        {"fetch https://tok_as_user@example.com/files", "tok_as_user"},
        {"sign in with password=correct horse battery staple", "horse battery staple"},
        {"form: password=two words&next=1", "words"},
        {"redirect /login?next=%2Fapp%3Ftoken%3Dpct-encoded-tok%26page%3D2", "pct-encoded-tok"},
        {"redirect /login?next=%252Fapp%253Ftoken%253Ddouble-enc-tok", "double-enc-tok"},
        {"[API] GET https://example.com/app/topics?page=2&lang=en -> 200", ""},
        {"mail amy@example.com about https://example.com/a@b", ""},
        {"[lessons] A kept lesson could not be read; it is dropped", ""},
        {"[API] GET http://127.0.0.1:8787/app/me -> 200 (12ms)", ""},
        {"=== Language Change ===", ""},
        {"[socket] connect error: timeout", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        const QString out = vlog::redact(line);
        if (*c.secret) {
            EXPECT_FALSE(out.contains(QString::fromUtf8(c.secret))) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("[redacted]"))) << out.toStdString();
        } else {
            EXPECT_EQ(out, line);
        }
    }
}

class LogFileTest : public ::testing::Test {
protected:
    void TearDown() override { vlog::closeFileLog(); }
    QTemporaryDir dir;
    QString logs() const { return dir.filePath(QStringLiteral("logs")); }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(LogFileTest, WritesCategoryLinesFilteredAndKeepsThreeFilesWithinBudget)
{
    const mode_t umaskBefore = ::umask(022); // the common one, which would leave new files 0644
    ASSERT_TRUE(vlog::installFileLog({logs(), 4096, 3}));
    qCInfo(lcAuth, "Cookie: corvane_session=never-on-disk");
    qCInfo(lcApi, "[API] GET http://127.0.0.1/app/me");
    const QByteArray first = read(QDir(logs()).filePath(QStringLiteral("velmora.log")));
    EXPECT_TRUE(first.contains("velmora.api: [API] GET http://127.0.0.1/app/me")) << first.constData();
    EXPECT_TRUE(first.contains("velmora.auth: Cookie: [redacted]")) << first.constData();
    EXPECT_FALSE(first.contains("never-on-disk"));

    for (int i = 0; i < 400; ++i)
        qCInfo(lcApi, "[API] line %03d of the rotation test", i);
    const QStringList files = QDir(logs()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(
        files,
        (QStringList{QStringLiteral("velmora.1.log"), QStringLiteral("velmora.2.log"), QStringLiteral("velmora.log")}));
    for (const QString &f : files) {
        EXPECT_LE(QFileInfo(QDir(logs()).filePath(f)).size(), 4096) << f.toStdString();
        // Each file the rotation starts is the user's alone too, whatever the umask.
        EXPECT_EQ(QFileInfo(QDir(logs()).filePath(f)).permissions() & QFile::Permissions(0x7077),
                  QFile::ReadOwner | QFile::WriteOwner)
            << f.toStdString();
    }
    // The newest line is last in the current file and in the diagnostics' tail.
    const QStringList tail = vlog::lastLines(5);
    ASSERT_EQ(tail.size(), 5);
    EXPECT_TRUE(tail.last().endsWith(QLatin1String("line 399 of the rotation test"))) << tail.last().toStdString();
    EXPECT_TRUE(tail.first().endsWith(QLatin1String("line 395 of the rotation test")));
    ::umask(umaskBefore);
    const QString report = diagnostics::report(QStringLiteral("offscreen"), 3);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Velmora %1 (build ").arg(QStringLiteral(VELMORA_VERSION))));
    for (const char *part : {"Platform: ", "Window system: offscreen", "Qt: ", "Server: http",
                             "--- last 3 log lines ---", "line 399 of the rotation test"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part;
}

TEST_F(LogFileTest, AFullFileFromTheLastRunIsRotatedAtStart)
{
    QDir().mkpath(logs());
    {
        QFile old(QDir(logs()).filePath(QStringLiteral("velmora.log")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }
    ASSERT_TRUE(vlog::installFileLog({logs(), 4096, 3}));
    qCInfo(lcApp, "fresh");
    EXPECT_EQ(QFileInfo(QDir(logs()).filePath(QStringLiteral("velmora.1.log"))).size(), 5000);
    EXPECT_TRUE(read(QDir(logs()).filePath(QStringLiteral("velmora.log"))).endsWith("velmora.app: fresh\n"));
}

TEST_F(LogFileTest, TheCurrentUsersLinesStartWhereAnotherUserSignedInAcrossRotations)
{
    // An earlier run's line is never the current user's.
    QDir().mkpath(logs());
    {
        QFile old(QDir(logs()).filePath(QStringLiteral("velmora.log")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("2026-01-01T00:00:00.000 velmora.app: an earlier run's line\n");
    }
    ASSERT_TRUE(vlog::installFileLog({logs(), 4096, 3}));
    qCInfo(lcApp, "start-up line of this run");
    vlog::beginUserLines(1);
    for (int i = 0; i < 20; ++i)
        qCInfo(lcApp, "user one line %02d", i);
    vlog::beginUserLines(1); // the same user again: nothing is dropped
    EXPECT_EQ(vlog::currentUserLines(1000).size(), 21);
    EXPECT_TRUE(vlog::currentUserLines(1000).first().endsWith(QLatin1String("start-up line of this run")));

    vlog::beginUserLines(2);
    EXPECT_TRUE(vlog::currentUserLines(1000).isEmpty());
    for (int i = 0; i < 80; ++i) // past the 4 KiB file: the mark's file is rotated once
        qCInfo(lcApp, "user two line %02d", i);
    ASSERT_TRUE(QFile::exists(QDir(logs()).filePath(QStringLiteral("velmora.1.log"))));
    const QStringList lines = vlog::currentUserLines(1000);
    ASSERT_EQ(lines.size(), 80);
    EXPECT_TRUE(lines.first().endsWith(QLatin1String("user two line 00"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QLatin1String("user two line 79")));
    EXPECT_EQ(vlog::currentUserLines(5).first(), lines.at(75));
    // The whole tail still holds everything the files keep, for whoever reads the files themselves.
    EXPECT_TRUE(vlog::lastLines(1000).first().endsWith(QLatin1String("an earlier run's line")));
}

TEST_F(LogFileTest, EveryFolderMadeForTheLogIsTheUsersAlone)
{
    const mode_t umaskBefore = ::umask(022);
    const QString nested = dir.filePath(QStringLiteral("data/Velmora/logs"));
    const bool installed = vlog::installFileLog({nested});
    ::umask(umaskBefore);
    ASSERT_TRUE(installed);
    for (const QString &folder :
         {dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("data/Velmora")), nested})
        EXPECT_EQ(QFileInfo(folder).permissions() & QFile::Permissions(0x7077),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            << folder.toStdString();
}

TEST_F(LogFileTest, AnUnwritableFolderLeavesStderrOnly)
{
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(vlog::installFileLog({dir.filePath(QStringLiteral("file/logs"))}));
    EXPECT_TRUE(vlog::logFilePath().isEmpty());
    qCInfo(lcApp, "still fine"); // nothing to write to, nothing breaks
}

} // namespace
