// The lesson view gets ready in the background on pages one click from a lesson, once the user
// pauses there, and never on pages further away. One program of its own: once the web module is
// loaded it stays loaded for the rest of the process.
#include "core/config/app_config.h"
#include "core/widgets/web_module.h"
#include "features/lesson/export/lesson_warmup.h"
#include "support/dev_server.h"

#include <QCursor>
#include <QDeadlineTimer>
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
