// What the program keeps of a user, and of the lessons they opened, is the user's alone whatever the
// umask: folders 0700, files 0600 (as the log folder). Each kind of file is made through its own
// code path, under the common umask 022 that would leave them 0755/0644.
#include "core/platform/private_files.h"
#include "core/services/prefs_store.h"
#include "core/state/session_scope.h"
#include "features/exams/providers/exam_journal.h"
#include "features/lesson/providers/lesson_cache.h"
#include "support/signed_in_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr QFile::Permissions kModeBits = QFile::Permissions(0x7077); // owner, group, others
constexpr QFile::Permissions kFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kFile = QFile::ReadOwner | QFile::WriteOwner;

QFile::Permissions modeOf(const QString &path) { return QFileInfo(path).permissions() & kModeBits; }

class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_umask = ::umask(022);
        for (const char *var : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            m_saved.append(qgetenv(var));
            qputenv(var, QFile::encodeName(root.filePath(QString::fromLatin1(var).toLower())));
        }
    }
    void TearDown() override
    {
        int i = 0;
        for (const char *var : {"XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(var, m_saved.value(i++));
        ::umask(m_umask);
    }
    // `path` (a file 0600, or a folder) and every folder above it up to the scratch root: 0700.
    void expectPrivateUpToRoot(const QString &path)
    {
        SCOPED_TRACE(path.toStdString());
        const QFileInfo info(path);
        ASSERT_TRUE(info.exists());
        if (info.isFile()) {
            EXPECT_EQ(modeOf(path), kFile);
        }
        for (QString at = info.isFile() ? info.absolutePath() : info.absoluteFilePath();
             at != QFileInfo(root.path()).absoluteFilePath(); at = QFileInfo(at).absolutePath()) {
            ASSERT_TRUE(at.startsWith(root.path())) << at.toStdString();
            EXPECT_EQ(modeOf(at), kFolder) << at.toStdString();
        }
    }

    QTemporaryDir root;

private:
    mode_t m_umask = 022;
    QList<QByteArray> m_saved;
};

TEST_F(PrivateFiles, TheHelperMakesOwnerOnlyFoldersAndFilesAndNarrowsOldOnes)
{
    // New: every missing folder on the way, and the file.
    QSaveFile fresh(root.filePath(QStringLiteral("a/b/c/new.json")));
    ASSERT_TRUE(private_files::openForWriting(fresh));
    fresh.write("{}");
    ASSERT_TRUE(fresh.commit());
    expectPrivateUpToRoot(fresh.fileName());

    // Left by an older version with the umask's modes: written again, both are narrowed.
    const QString oldFolder = root.filePath(QStringLiteral("old"));
    ASSERT_TRUE(QDir().mkpath(oldFolder));
    ASSERT_TRUE(QFile::setPermissions(
        oldFolder, kFolder | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    {
        QFile old(oldFolder + QStringLiteral("/kept.json"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_TRUE(old.setPermissions(kFile | QFile::ReadGroup | QFile::ReadOther));
    }
    QSaveFile again(oldFolder + QStringLiteral("/kept.json"));
    ASSERT_TRUE(private_files::openForWriting(again));
    again.write("{}");
    ASSERT_TRUE(again.commit());
    expectPrivateUpToRoot(again.fileName());

    // A folder that cannot be made: a clear false, nothing opened.
    QFile blocker(root.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSaveFile blocked(root.filePath(QStringLiteral("blocker/x.json")));
    EXPECT_FALSE(private_files::openForWriting(blocked));
    EXPECT_FALSE(blocked.isOpen());
    EXPECT_FALSE(private_files::makeFolder(QString()));
}

TEST_F(PrivateFiles, EveryKindOfFileTheProgramKeepsIsOwnerOnly)
{
    // A saved exam answer.
    exam_journal::Entry entry;
    entry.key = QStringLiteral("q1");
    entry.answer
        = {vjson::Value(1), vjson::Value(nullptr), vjson::fromQString(QStringLiteral("x = 2")), vjson::Value(nullptr)};
    entry.changedAtMs = 1;
    ASSERT_TRUE(exam_journal::write(7, QStringLiteral("attempt-1"), {entry}));
    expectPrivateUpToRoot(exam_journal::filePath(7, QStringLiteral("attempt-1")));

    // The preferences, which hold the signed-in user's record.
    PrefsStore prefs(root.filePath(QStringLiteral("xdg_data_home/Velmora/preferences.json")));
    prefs.setString("user_data", QStringLiteral(R"({"user_id":7})"));
    expectPrivateUpToRoot(root.filePath(QStringLiteral("xdg_data_home/Velmora/preferences.json")));

    // A lesson kept for reading offline (its images are written the same way).
    lesson_cache::setDirForTesting(root.filePath(QStringLiteral("xdg_cache_home/Velmora/lessons")));
    lesson_cache::store(9001, QStringLiteral("en"),
                        vjson::parse(R"({"success":true,"data":{"node":{"node_id":9001,"title":"T"},)"
                                     R"("content":[{"content_type":"html","content_html":"<p>x</p>"}]}})"));
    const QStringList kept = QDir(lesson_cache::dir()).entryList(QDir::Files);
    lesson_cache::setDirForTesting({});
    ASSERT_EQ(kept.size(), 1);
    expectPrivateUpToRoot(root.filePath(QStringLiteral("xdg_cache_home/Velmora/lessons/")) + kept.first());

    // The session's folder for files made for the user (pasted pictures).
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    ASSERT_NE(SessionScope::current(), nullptr);
    const QString session = SessionScope::current()->cacheDir();
    ASSERT_TRUE(session.startsWith(root.path())) << session.toStdString();
    expectPrivateUpToRoot(session); // the pasted pictures in it: tests/features/messages
}

} // namespace
