// A lesson whose render process dies: the view says so and offers to reload, and the next lesson
// opens as usual, in a render process of its own.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/web_module.h"
#include "features/lesson/screens/topic_viewer_screen.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/page_script.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// Runs two lesson screens one after the other against a single DevServer, which the suite shares
// through a static pointer. Suite setup has to come first: it points AppConfig at that server's
// origin and puts the sign-in token into apiService(). The test then waits in loadedLesson() for a
// view with a live render process, kills that process with a signal, and compares its id with that
// of the second screen's process.
class LessonCrash : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new DevServer;
        ASSERT_TRUE(server->start()) << server->output().toStdString();
        AppConfig::setServerOriginForTesting(server->origin());
        vjson::Object body;
        body["username"] = "student";
        body["password"] = "student123";
        const vjson::Value answer = await(apiService().post(AppConfig::appLoginUrl(), vjson::Value(body)));
        apiService().setToken(vjson::toQString(answer.at("token").as_string()));
    }
    // The token and cookie sit in apiService(), not in the fixture, so they are cleared here or
    // they would stay set after the suite.
    static void TearDownTestSuite()
    {
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        delete server;
        server = nullptr;
    }
    static DevServer *server;
};
DevServer *LessonCrash::server = nullptr;

// The lesson text in the screen's view, once it has loaded: the view, or null.
web::View *loadedLesson(TopicViewerScreen &screen)
{
    // webView() may still be null, so it is tested inside the wait. Each of the three waits has
    // its own 30 seconds, about 90 in the worst case.
    if (!QTest::qWaitFor([&] { return screen.webView() && !screen.isLoading(); }, 30000))
        return nullptr;
    web::View *view = screen.webView()->view();
    // Process id 0 means no render process yet; the test needs a real one to kill.
    if (!view || !QTest::qWaitFor([&] { return view->renderProcessId() != 0; }, 30000))
        return nullptr;
    if (!QTest::qWaitFor([&] { return runPageScript(view, u"document.readyState"_s) == QVariant(u"complete"_s); }, 30000))
        return nullptr;
    return view;
}

TEST_F(LessonCrash, TheMessageShowsThenTheNextLessonOpens)
{
    qint64 crashedProcess = 0;
    {
        // The inner scope destroys this screen before the second one opens; only the process id
        // outlives it.
        TopicViewerScreen first(113);
        first.resize(900, 700);
        first.show();
        web::View *view = loadedLesson(first);
        ASSERT_NE(view, nullptr);
        crashedProcess = view->renderProcessId();
        ASSERT_EQ(::kill(pid_t(crashedProcess), SIGKILL), 0);
        // The message widget must already exist as a child, even if hidden: only its visibility is
        // waited for.
        auto *message = first.webView()->findChild<ErrorState *>();
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 15000)) << "no crash message";
        EXPECT_EQ(message->message(), u"This page stopped working."_s);
        EXPECT_TRUE(message->retryButton()->isVisible());
    }
    TopicViewerScreen second(106);
    second.resize(900, 700);
    second.show();
    web::View *view = loadedLesson(second);
    ASSERT_NE(view, nullptr) << "the next lesson did not open";
    EXPECT_NE(view->renderProcessId(), crashedProcess);
    EXPECT_TRUE(runPageScript(view, u"document.body && document.body.innerText.length > 0"_s).toBool());
    // A screen without any message widget passes, and so does one whose widget is hidden.
    auto *message = second.webView()->findChild<ErrorState *>();
    EXPECT_TRUE(!message || !message->isVisible());
}

} // namespace
