// Pictures of the exam and planner screens for docs/screenshots (light and dark, wide and 380 px,
// one right-to-left). Not part of the normal run:
//
//   build/tests/tst_features_exams --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/services/api_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialog.h"
#include "core/widgets/modal_overlay.h"
#include "features/exams/providers/course_source.h"
#include "features/exams/providers/exam_countdown.h"
#include "features/exams/screens/exam_result_screen.h"
#include "features/exams/screens/exam_take_screen.h"
#include "features/exams/screens/my_exams_screen.h"
#include "features/exams/widgets/exam_question_card.h"
#include "features/planner/providers/planner_provider.h"
#include "features/planner/screens/assigned_test_screen.h"
#include "features/planner/screens/planner_screen.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/fake_server.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Waits for `done`, then lets the layouts and repaints it posted run before the picture is taken.
bool settle(const std::function<bool()> &done, int ms = 10000)
{
    // On a timeout nothing is flushed and false goes back; the callers wrap this in ASSERT_TRUE,
    // so the test ends before a picture of a half-loaded screen is saved.
    if (!waitUntil(done, ms))
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

// A fixed course list, so the selector shows the same three names in each picture. The ids are
// what selectCourse() takes: 1 picks Algebra, whose exams come from the dev server.
class Courses : public CourseSource {
public:
    using CourseSource::CourseSource;
    QList<CourseChoice> courseChoices() const override
    {
        return {{1, QStringLiteral("Algebra")},
                {2, QStringLiteral("Geometry")},
                {3, QStringLiteral("Statistics and Probability")}};
    }
    bool isLoading() const override { return false; }
    // The co_return makes this a coroutine that finishes without waiting for anything, in keeping
    // with isLoading() being false from the start.
    QCoro::Task<void> loadCourses() override { co_return; }
};

// Renders the widget into a PNG in the source tree, replacing an earlier picture of the same name.
// The function must return void because ASSERT_TRUE returns from it on failure; that ends only
// this function, so the calling test is marked failed but carries on with its next picture.
void save(QWidget &w, const QString &name)
{
    const QString dir = QStringLiteral(VELMORA_SOURCE_DIR "/docs/screenshots");
    QDir().mkpath(dir);
    ASSERT_TRUE(w.grab().save(dir + u'/' + name + QStringLiteral(".png")));
}

// Sets theme, language and layout direction for one picture and puts them back when it goes out of
// scope. These settings are application-wide, so declare it before the screen: the screen is then
// built under the chosen look and destroyed before the look is undone.
struct Look {
    bool dark = false;
    bool rtl = false;
    Look(bool d, bool r) : dark(d), rtl(r)
    {
        AppTheme::setDark(dark);
        AppLocalizations::setCurrentLanguage(rtl ? QStringLiteral("fa") : QStringLiteral("en"));
        QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    }
    // Goes back to light, English and left-to-right, not to whatever was set before, so nested
    // looks would not restore the outer one. As a destructor it also runs when a failed ASSERT
    // leaves the test in mid-loop.
    ~Look()
    {
        AppTheme::setDark(false);
        AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

class Screenshots : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // With no animation time, a dialog is not caught halfway through its opening when the
        // picture is taken.
        ModalOverlay::setAnimationDuration(0, 0);
        server = new DevServer;
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override
    {
        // Repeated for each test because the planner test points the origin at its own scripted
        // server. It must come before the login below, which is sent to this origin.
        AppConfig::setServerOriginForTesting(server->origin());
        vjson::Object body;
        body["username"] = "student";
        body["password"] = "student123";
        body["device"] = "screenshots";
        const vjson::Value answer = await(apiService().post(AppConfig::appLoginUrl(), vjson::Value(body)));
        apiService().setToken(vjson::toQString(answer.as_object().at("token").as_string()));
    }
    static inline DevServer *server = nullptr;
};

} // namespace

TEST_F(Screenshots, DISABLED_ExamScreens)
{
    const struct {
        const char *name;
        int width;
        bool dark, rtl;
    } lists[] = {{"exams_list", 1280, false, false},
                 {"exams_list_dark", 1280, true, false},
                 {"exams_list_narrow", 380, false, false}};
    for (const auto &l : lists) {
        Look look(l.dark, l.rtl);
        Courses courses;
        MyExamsScreen screen(&courses);
        screen.resize(l.width, 820);
        screen.show();
        screen.selectCourse(1);
        // Attempts and exams load separately, so both flags have to clear before the list is
        // complete.
        ASSERT_TRUE(settle([&] { return !screen.isLoading() && !screen.isLoadingExams(); }));
        save(screen, QString::fromLatin1(l.name));
    }

    const struct {
        const char *name;
        int width;
        bool dark, rtl, dialog;
    } takes[] = {{"exam_take_red_clock", 1280, false, false, false},
                 {"exam_take_fa", 1280, false, true, false},
                 {"exam_take_narrow_dark", 380, true, false, false},
                 {"exam_submit_dialog", 1280, false, false, true}};
    for (const auto &t : takes) {
        Look look(t.dark, t.rtl);
        // Each picture gets a fresh attempt of exam 2, so its two minutes have barely begun when
        // the screen loads.
        const vjson::Value started
            = await(apiService().post(AppConfig::examStartUrl(2), vjson::Value(vjson::Object())));
        const QString uuid
            = vjson::toQString(started.as_object().at("data").as_object().at("attempt_uuid").as_string());
        // Declared before the screen because the clock lambda holds a reference to it; locals are
        // destroyed in reverse order, so it outlives the screen.
        qint64 now = 0;
        ExamTakeScreen screen(uuid);
        // The fake clock and manual ticks are in place before the screen is shown, so real time
        // spent loading or painting does not move the displayed time.
        screen.countdown()->setClock([&] { return now; });
        screen.countdown()->setManualTicks(true);
        screen.resize(t.width, 820);
        screen.show();
        ASSERT_TRUE(settle([&] { return !screen.isLoading(); }));
        // 27000 ms is 27 s: from a full 120 s that leaves 93 s, shown as 01:33 and under the
        // two-minute limit for red.
        now += 27000;
        screen.countdown()->tick(); // 01:33, red
        screen.buildAll();
        screen.card(0)->optionButtons().at(1)->click();
        if (t.dialog) {
            screen.requestSubmit();
            ASSERT_TRUE(settle([&] { return !screen.submitDialog().isNull(); }));
        }
        save(screen, QString::fromLatin1(t.name));
        // Closes the dialog with result 0, without pressing its submit button, before the screen
        // is destroyed at the end of this pass.
        if (t.dialog)
            screen.submitDialog()->done(0);
    }

    // These attempts are opened by fixed uuid instead of being started here, so the dev server
    // must already hold them in the wanted states.
    const struct {
        const char *name;
        const char *uuid;
        bool dark;
    } results[] = {{"exam_results_graded", "5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e02", false},
                   {"exam_results_failed_dark", "5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e03", true},
                   {"exam_results_grading", "5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e04", false}};
    for (const auto &r : results) {
        Look look(r.dark, false);
        ExamResultScreen screen(QString::fromLatin1(r.uuid));
        screen.resize(1280, 820);
        screen.show();
        ASSERT_TRUE(settle([&] { return !screen.isLoading(); }));
        save(screen, QString::fromLatin1(r.name));
    }
}

TEST_F(Screenshots, DISABLED_PlannerScreens)
{
    const struct {
        const char *name;
        int width;
        bool dark, rtl;
    } months[] = {{"planner_month", 1280, false, false},
                  {"planner_month_dark", 1280, true, false},
                  {"planner_narrow", 380, false, false},
                  {"planner_fa", 1280, false, true}};
    for (const auto &m : months) {
        Look look(m.dark, m.rtl);
        PlannerScreen screen;
        screen.resize(m.width, 820);
        screen.show();
        // Only the ready phase counts; a load that ends in any other phase runs into the time
        // limit and fails the test.
        ASSERT_TRUE(settle([&] { return screen.loadState()->phase() == LoadState::Phase::ready; }));
        save(screen, QString::fromLatin1(m.name));
    }

    // The assigned test on a scripted server: one topic's pool, a wrong answer, then the result.
    FakeServer fake;
    ASSERT_TRUE(fake.listen());
    AppConfig::setServerOriginForTesting(fake.origin());
    // Replies are queued before the screen exists, in the order it asks: first the test with its
    // topic ids, then the question pool.
    fake.enqueue(FakeServer::json(200, R"({"success": true, "title": "Powers and roots", "node_ids": [4]})"));
    fake.enqueue(FakeServer::json(200, R"({"success": true, "data": {"test_session_id": "s4", "questions": [
        {"question_id": 41, "question_text": "Simplify $\\sqrt{50}$.", "answers": [
            {"answer_id": 1, "answer_text": "$5\\sqrt{2}$"}, {"answer_id": 2, "answer_text": "$25$"}, {"answer_id": 3, "answer_text": "$10\\sqrt{5}$"}]},
        {"question_id": 42, "question_text": "$2^{3} \\cdot 2^{4} = $", "answers": [
            {"answer_id": 4, "answer_text": "$2^{7}$"}, {"answer_id": 5, "answer_text": "$2^{12}$"}]}]}})"));
    // A shuffle that does nothing keeps question 41 ahead of 42, so the scripted verdicts below
    // match the questions on screen.
    plan_api::setShuffleForTesting([](QList<plan_data::TestQuestion> &) {});
    AssignedTestScreen::setReviewForTesting([](QWidget *, QList<qint64>) -> QCoro::Task<void> { co_return; });
    AssignedTestScreen test(5);
    test.resize(1280, 820);
    test.show();
    ASSERT_TRUE(settle([&] { return !test.isLoading(); }));
    // Options count from 0, so this picks "25"; the right answer is option 0, since √50 = √25 · √2
    // = 5√2.
    test.chooseOption(1);
    // Clearing drops any reply still queued, so the verdict queued next is the one the coming
    // press receives. It has to be queued before the press that sends the answer.
    fake.clear();
    fake.enqueue(FakeServer::json(200, R"({"success": true, "data": {"is_correct": false, "correct_answer": "5√2"}})"));
    test.pressPrimary();
    ASSERT_TRUE(settle([&] { return test.isAnswered(); }));
    save(test, QStringLiteral("assigned_test_question"));
    // The same button acts by state: it sent the answer before, and now that the question is
    // answered it moves on to the next. Option 0 there is right: 2^3 · 2^4 = 2^7.
    test.pressPrimary();
    test.chooseOption(0);
    fake.clear();
    fake.enqueue(FakeServer::json(200, R"({"success": true, "data": {"is_correct": true}})"));
    test.pressPrimary();
    ASSERT_TRUE(settle([&] { return test.isAnswered(); }));
    fake.clear();
    // One right answer out of two gives the 50 percent; this press follows the last answer, so it
    // finishes the test.
    fake.enqueue(FakeServer::json(200, R"({"success": true, "score_percent": 50})"));
    test.pressPrimary();
    ASSERT_TRUE(settle([&] { return test.isFinished(); }));
    save(test, QStringLiteral("assigned_test_result"));
    // Both hooks are set outside the screen object and would outlast this test, so empty functions
    // take their place.
    plan_api::setShuffleForTesting({});
    AssignedTestScreen::setReviewForTesting({});
}
