// The lesson view gets ready in the background on pages one click from a lesson, once the user
// pauses there, and never on pages further away. One program of its own: once the web module is
// loaded it stays loaded for the rest of the process.
#include "core/config/app_config.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/web_module.h"
#include "features/lesson/export/lesson_warmup.h"
#include "support/dev_server.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QTest::qWait(10);
}

// Whether a process runs (an ended one that its parent has not yet reaped counts as gone).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z' && text.at(close + 2) != 'X';
}

} // namespace

TEST(LessonWarmup, OnlyAnArmedPageLoadsTheModuleAndOnlyOnceTheUserPauses)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    AppConfig::setServerOriginForTesting(server.origin());

    // A page further away (messages, exams, settings): nothing, however long the user stays.
    QWidget far;
    far.resize(400, 300);
    far.show();
    pump(3 * lesson_warmup::kIdleMs);
    EXPECT_FALSE(web::isModuleLoaded());

    // An armed page the user keeps working on: still nothing while the input goes on.
    QWidget near;
    near.resize(400, 300);
    lesson_warmup::armFrom(&near);
    near.show();
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(&near, Qt::Key_Down);
        pump(lesson_warmup::kIdleMs / 3);
    }
    EXPECT_FALSE(web::isModuleLoaded());

    // The user pauses: the module loads and the lesson shell's page ends up waiting for a lesson.
    QDeadlineTimer deadline(30000);
    while (!lesson_warmup::hasLoadedShell() && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(web::isModuleLoaded());
    EXPECT_TRUE(lesson_warmup::hasLoadedShell());
}

// After the test above: the module is loaded and the shell's page waits for a lesson.
TEST(LessonWarmup, AWaitingPageLetsItsRenderProcessGoAfterAWhile)
{
    web::Module *module = web::module();
    ASSERT_NE(module, nullptr);
    constexpr int kKeepMs = 1500;
    module->setWaitingPageKeepMsForTesting(kKeepMs);

    bool loaded = false;
    auto *lesson = new ContentWebView(QStringLiteral("<p>A lesson</p>"), AppConfig::topicPageBaseUrl(), {},
                                      [&loaded] { loaded = true; });
    lesson->resize(400, 300);
    lesson->show();
    ASSERT_NE(lesson->view(), nullptr);
    QDeadlineTimer deadline(30000);
    while ((!loaded || lesson->view()->renderProcessId() <= 0) && !deadline.hasExpired())
        QTest::qWait(20);
    const qint64 pid = lesson->view()->renderProcessId();
    ASSERT_GT(pid, 0);

    // The last lesson view closes: its page waits, its render process still runs for the next one.
    delete lesson;
    pump(kKeepMs / 3);
    EXPECT_TRUE(processRuns(pid)) << "the render process went before the waiting time was over";

    // Nobody comes back: the page goes, and the process with it.
    deadline.setRemainingTime(kKeepMs + 20000);
    while (processRuns(pid) && !deadline.hasExpired())
        QTest::qWait(50);
    EXPECT_FALSE(processRuns(pid)) << "render process " << pid << " still runs with no page left";

    // A lesson opened afterwards starts a page and a render process of its own.
    loaded = false;
    ContentWebView later(QStringLiteral("<p>Later</p>"), AppConfig::topicPageBaseUrl(), {}, [&loaded] { loaded = true; });
    later.resize(400, 300);
    later.show();
    deadline.setRemainingTime(30000);
    while (!loaded && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(loaded);
    EXPECT_NE(later.view()->renderProcessId(), pid);
}
