// Lessons kept for reading without a network: a lesson once opened opens again with the server
// stopped or failing, with its pictures and a note; one never opened shows the usual error; a
// course's lessons are saved ahead with a progress bar and Cancel.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/text_button.h"
#include "features/lesson/export/offline_lessons.h"
#include "features/lesson/providers/lesson_cache.h"
#include "features/lesson/screens/topic_viewer_screen.h"
#include "features/lesson/widgets/saved_copy_note.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Downloads from the dev server on a busy machine take their time.
constexpr int kDownloadMs = 15000;

bool signIn()
{
    vjson::Object body;
    body["username"] = "student";
    body["password"] = "student123";
    body["device"] = "tests";
    const vjson::Value answer = await(apiService().post(AppConfig::appLoginUrl(), vjson::Value(body)));
    apiService().setToken(vjson::toQString(answer.as_object().at("token").as_string()));
    return true;
}

std::unique_ptr<TopicViewerScreen> openLesson(qint64 nodeId)
{
    auto screen = std::make_unique<TopicViewerScreen>(nodeId);
    screen->resize(900, 700);
    screen->show();
    EXPECT_TRUE(waitUntil([&] { return !screen->loadState().isLoading(); }, kDownloadMs));
    return screen;
}

bool keptWithPicture(qint64 nodeId)
{
    const std::optional<lesson_cache::Kept> kept = lesson_cache::load(nodeId, u"en"_s);
    return kept && !kept->content.blocks.isEmpty()
        && kept->content.blocks[0].html.contains(u"data:image/svg+xml;base64,");
}

class OfflineLessons : public ::testing::Test {
protected:
    void SetUp() override
    {
        lesson_cache::setDirForTesting(cache.filePath(u"lessons"_s));
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppConfig::setServerOriginForTesting(server.origin());
        server.admin(u"reset"_s);
        apiService().setCookie(std::nullopt);
        ASSERT_TRUE(signIn());
    }
    void TearDown() override { lesson_cache::setDirForTesting({}); }

    QTemporaryDir cache;
    DevServer server;
};

} // namespace

TEST_F(OfflineLessons, KeptLessonOpensWithTheServerStoppedAndANeverOpenedOneShowsTheError)
{
    {
        auto first = openLesson(9001);
        ASSERT_FALSE(first->error()) << first->error()->toStdString();
        EXPECT_FALSE(first->savedCopyNote()->isVisibleTo(first.get()));
        ASSERT_TRUE(waitUntil([] { return keptWithPicture(9001); }, kDownloadMs));
    }
    // Only what the page shows is kept: no token, no cookie.
    for (const QFileInfo &f : QDir(lesson_cache::dir()).entryInfoList(QDir::Files)) {
        QFile file(f.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(apiService().token().value_or(u"-"_s).toUtf8())) << f.fileName().toStdString();
    }

    server.stop();
    auto offline = openLesson(9001);
    ASSERT_FALSE(offline->error()) << offline->error()->toStdString();
    ASSERT_TRUE(offline->htmlDocument());
    EXPECT_TRUE(offline->htmlDocument()->contains(u"Topic 9001"_s));
    EXPECT_TRUE(offline->htmlDocument()->contains(u"data:image/svg+xml;base64,"_s));
    EXPECT_TRUE(offline->savedCopyNote()->isVisibleTo(offline.get()));
    EXPECT_TRUE(offline->savedCopyNote()->text().startsWith(u"Saved copy from "_s))
        << offline->savedCopyNote()->text().toStdString();
    EXPECT_EQ(offline->savedCopyNote()->retryButton()->accessibleName(), u"Retry"_s);

    auto never = openLesson(9002);
    EXPECT_TRUE(never->error());
    EXPECT_FALSE(never->savedCopyNote()->isVisibleTo(never.get()));
    EXPECT_FALSE(never->htmlDocument());
}

TEST_F(OfflineLessons, FailingServerGivesTheSavedCopyAndRetryFetchesAFreshOne)
{
    openLesson(9003).reset();
    const std::optional<QDateTime> firstSaved = lesson_cache::savedAt(9003, u"en"_s);
    ASSERT_TRUE(firstSaved);

    server.admin(u"faults"_s, R"({"status": 503, "path": "/api/nodes/"})");
    auto screen = openLesson(9003);
    ASSERT_FALSE(screen->error());
    EXPECT_TRUE(screen->savedCopyNote()->isVisibleTo(screen.get()));

    // The server is back: Retry on the note fetches a fresh copy and the note goes.
    server.admin(u"faults"_s, "{}");
    screen->savedCopyNote()->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !screen->loadState().isLoading(); }, kDownloadMs));
    EXPECT_FALSE(screen->error());
    EXPECT_FALSE(screen->savedCopyNote()->isVisibleTo(screen.get()));
    EXPECT_GT(*lesson_cache::savedAt(9003, u"en"_s), *firstSaved);
}

// A refusal is the server's word on this account (not enrolled, withdrawn, the session refused):
// the kept copy, which another account of this computer may have saved, never stands in for it.
TEST_F(OfflineLessons, ARefusedLessonShowsTheErrorNeverTheSavedCopy)
{
    openLesson(9004).reset();
    ASSERT_TRUE(lesson_cache::savedAt(9004, u"en"_s));
    for (const int status : {401, 403, 404, 410}) {
        SCOPED_TRACE(status);
        server.admin(u"faults"_s, QStringLiteral(R"({"status": %1, "path": "/api/nodes/"})").arg(status).toUtf8());
        auto screen = openLesson(9004);
        ASSERT_TRUE(screen->error());
        EXPECT_EQ(*screen->error(), QStringLiteral("Forced failure %1").arg(status));
        EXPECT_FALSE(screen->savedCopyNote()->isVisibleTo(screen.get()));
        EXPECT_FALSE(screen->htmlDocument());
    }
}

TEST_F(OfflineLessons, CacheStaysWithinItsBoundOldestFirstAndEmptiesFromSettings)
{
    const qint64 before = lesson_cache::limitBytes();
    // Saved a minute apart, oldest first: the folder trims by its records' file times.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int minutesAgo = 3;
    for (qint64 id : {9011, 9012, 9013}) {
        await(lesson_cache::saveLesson(id, u"en"_s));
        // The record just written is the newest file of the folder (names are hashed).
        const QFileInfoList records = QDir(lesson_cache::dir()).entryInfoList({u"*.json"_s}, QDir::Files, QDir::Time);
        ASSERT_FALSE(records.isEmpty()) << id;
        QFile record(records.first().absoluteFilePath());
        ASSERT_TRUE(record.open(QIODevice::ReadWrite));
        ASSERT_TRUE(record.setFileTime(now.addSecs(-60 * minutesAgo--), QFileDevice::FileModificationTime));
    }
    const qint64 all = lesson_cache::sizeBytes();
    ASSERT_GT(all, 0);
    lesson_cache::setLimitBytes(all - 1);
    await(lesson_cache::saveLesson(9013, u"en"_s)); // saving again trims the folder
    lesson_cache::setLimitBytes(before);
    EXPECT_FALSE(lesson_cache::load(9011, u"en"_s));
    EXPECT_TRUE(lesson_cache::load(9012, u"en"_s));
    EXPECT_TRUE(lesson_cache::load(9013, u"en"_s));

    OfflineLessonsPanel panel;
    panel.show();
    EXPECT_FALSE(panel.sizeText().endsWith(u" 0 bytes"_s)) << panel.sizeText().toStdString();
    EXPECT_TRUE(panel.emptyButton()->isEnabled());
    panel.emptyButton()->click();
    EXPECT_EQ(lesson_cache::sizeBytes(), 0);
    EXPECT_FALSE(panel.emptyButton()->isEnabled());
}

TEST_F(OfflineLessons, SaveForOfflineFetchesEveryLessonSkipsFreshOnesAndCancels)
{
    await(lesson_cache::saveLesson(9021, u"en"_s));
    const QDateTime fresh = *lesson_cache::savedAt(9021, u"en"_s);

    SaveForOfflineBar bar;
    bar.setNodes({9021, 9022, 9023, 9024});
    bar.show();
    QSignalSpy progressed(&bar, &SaveForOfflineBar::progressed);
    QSignalSpy finished(&bar, &SaveForOfflineBar::finished);
    bar.saveButton()->click();
    EXPECT_TRUE(bar.isRunning());
    EXPECT_TRUE(bar.progressBar()->isVisibleTo(&bar));
    EXPECT_TRUE(bar.cancelButton()->isVisibleTo(&bar));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, kDownloadMs));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(progressed.size(), 4);
    EXPECT_EQ(*lesson_cache::savedAt(9021, u"en"_s), fresh); // already fresh: not fetched again
    for (qint64 id : {9022, 9023, 9024})
        EXPECT_TRUE(keptWithPicture(id)) << id;
    EXPECT_EQ(bar.statusText(), u"Lessons saved for offline reading"_s);
    EXPECT_FALSE(bar.progressBar()->isVisibleTo(&bar));

    // Cancel stops after the lesson under way.
    server.admin(u"faults"_s, R"({"latencyMs": 300, "path": "/api/nodes/"})");
    bar.setNodes({9031, 9032, 9033, 9034});
    finished.clear();
    bar.saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return bar.done() >= 1; }, kDownloadMs));
    bar.cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, kDownloadMs));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_LT(bar.done(), 4);
    EXPECT_FALSE(lesson_cache::load(9034, u"en"_s));
}

// Not a check (disabled): renders a lesson opened from its saved copy with the server stopped (light
// and dark) and "Save for offline" under way into VELMORA_SCREENSHOTS_DIR when it is set
// (docs/screenshots/lesson_offline_*.png).
TEST_F(OfflineLessons, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("VELMORA_SCREENSHOTS_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set VELMORA_SCREENSHOTS_DIR to render the screenshots";
    QDir().mkpath(out);
    AppTheme::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    auto shoot = [&](QWidget &w, const QString &name) {
        QTest::qWait(1500); // fonts and figures settle
        w.grab().save(QDir(out).filePath(u"lesson_offline_"_s + name + u".png"_s));
    };

    // Save for offline under way: one lesson saved of four, the next one slow to come.
    server.admin(u"faults"_s, R"({"latencyMs": 4000, "path": "/api/nodes/9043"})");
    {
        SaveForOfflineBar bar;
        bar.setNodes({9041, 9042, 9043, 9044});
        bar.resize(700, bar.sizeHint().height());
        bar.show();
        bar.saveButton()->click();
        EXPECT_TRUE(waitUntil([&] { return bar.done() >= 2; }, kDownloadMs));
        shoot(bar, u"saving"_s);
        bar.cancelButton()->click();
        QTest::qWait(4500);
    }
    server.admin(u"reset"_s);

    {
        auto first = openLesson(9001);
        ASSERT_TRUE(waitUntil([] { return keptWithPicture(9001); }, kDownloadMs));
    }
    server.stop();
    for (bool dark : {false, true}) {
        AppTheme::setDark(dark);
        auto offline = openLesson(9001);
        ASSERT_TRUE(offline->savedCopyNote()->isVisibleTo(offline.get()));
        shoot(*offline, dark ? u"saved_copy_dark"_s : u"saved_copy"_s);
    }
    AppTheme::setDark(false);
}
