// The exam screens against the dev server: the timer on a fake clock (automatic submission once,
// a failed submission freezes the clock, a dialog open when the time runs out), the course selector
// keeping only the last course's exams, and one whole path through the program's router.
#include "app/app_pages.h"
#include "app/root_window.h"
#include "app/router_view.h"
#include "core/config/app_config.h"
#include "core/models/question_run.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/services/api_service.h"
#include "core/state/provider_registry.h"
#include "core/widgets/adaptive_scaffold.h"
#include "core/widgets/dialog.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/pill_chip.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/text_field.h"
#include "features/exams/providers/course_source.h"
#include "features/exams/providers/exam_countdown.h"
#include "features/exams/screens/exam_result_screen.h"
#include "features/exams/screens/exam_take_screen.h"
#include "features/exams/screens/my_exams_screen.h"
#include "features/exams/widgets/attempt_card.h"
#include "features/exams/widgets/exam_question_card.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/wait_until.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FixedCourses : public CourseSource {
public:
    using CourseSource::CourseSource;
    QList<CourseChoice> courseChoices() const override
    {
        return {{1, QStringLiteral("Algebra")}, {2, QStringLiteral("Geometry")}};
    }
    bool isLoading() const override { return false; }
    QCoro::Task<void> loadCourses() override { co_return; }
};

const QString kSeededInProgress = QStringLiteral("5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e01");

class ExamScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ModalOverlay::setAnimationDuration(0, 0);
        server = new DevServer;
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        AppConfig::setServerOriginForTesting(server->origin());
        server->admin(QStringLiteral("reset"));
        apiService().setCookie(std::nullopt);
        vjson::Object body;
        body["username"] = "student";
        body["password"] = "student123";
        body["device"] = "tests";
        const vjson::Value answer = await(apiService().post(AppConfig::appLoginUrl(), vjson::Value(body)));
        apiService().setToken(vjson::toQString(answer.as_object().at("token").as_string()));
    }

    // A new attempt of `examId`, started on the server.
    static QString startAttempt(qint64 examId)
    {
        const vjson::Value answer
            = await(apiService().post(AppConfig::examStartUrl(examId), vjson::Value(vjson::Object())));
        return vjson::toQString(answer.as_object().at("data").as_object().at("attempt_uuid").as_string());
    }
    static QJsonObject attemptOnServer(const QString &uuid)
    {
        return QJsonDocument::fromJson(server->getJson(QStringLiteral("/__admin/exams/attempt/") + uuid)).object();
    }
    static int submissions(const QString &uuid)
    {
        return attemptOnServer(uuid).value(QStringLiteral("submissions")).toInt();
    }

    // An exam screen on a fake clock, loaded.
    std::unique_ptr<ExamTakeScreen> openExam(const QString &uuid)
    {
        auto screen = std::make_unique<ExamTakeScreen>(uuid);
        screen->countdown()->setClock([this] { return fakeNow; });
        screen->countdown()->setManualTicks(true);
        screen->resize(900, 700);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        return screen;
    }
    void runOut(ExamTakeScreen &screen)
    {
        fakeNow += 1000 * (screen.countdown()->remainingSeconds() + 1);
        screen.countdown()->tick(); // shows 00:00
        ASSERT_EQ(screen.clockText(), QStringLiteral("00:00"));
        screen.countdown()->tick(); // finds zero: submits
    }

    static inline DevServer *server = nullptr;
    qint64 fakeNow = 0;
};

} // namespace

TEST_F(ExamScreens, ClockCountsDownAndTurnsRedBelowTwoMinutes)
{
    const QString uuid = startAttempt(2); // a two-minute exam
    auto screen = openExam(uuid);
    ASSERT_TRUE(screen->error().isEmpty()) << screen->error().toStdString();
    const qint64 start = screen->countdown()->remainingSeconds();
    EXPECT_GE(start, 118);
    EXPECT_LE(start, 120);
    const QColor calm = screen->clockChip()->foreground();
    fakeNow += 1000;
    screen->countdown()->tick();
    EXPECT_EQ(screen->countdown()->remainingSeconds(), start - 1);
    // The chip reads the time left by the fake clock: a minute and 57 to 59 seconds.
    EXPECT_EQ(screen->clockChip()->text(), QStringLiteral("01:%1").arg(start - 1 - 60, 2, 10, QLatin1Char('0')));
    EXPECT_NE(screen->clockChip()->foreground(), calm); // below 120 s: red
    EXPECT_EQ(screen->submitButton()->text(), QStringLiteral("Submit exam (0/3)"));
}

TEST_F(ExamScreens, TimeRunningOutWithTheDialogOpenSubmitsOnce)
{
    const QString uuid = startAttempt(2);
    auto screen = openExam(uuid);
    screen->requestSubmit();
    ASSERT_TRUE(waitUntil([&] { return !screen->submitDialog().isNull(); }));
    QPointer<Dialog> dialog = screen->submitDialog();
    // The submission is slow, so a confirmation can come while it is under way.
    server->admin(QStringLiteral("faults"),
                  R"({"latencyMs": 400, "path": "/api/exams/attempt/)" + uuid.toUtf8() + R"(/submit"})");
    runOut(*screen);
    EXPECT_TRUE(screen->isSubmitting());
    EXPECT_TRUE(!dialog || dialog->isFinished()); // the question is moot once the time is up
    screen->requestSubmit(); // the student presses submit again meanwhile
    EXPECT_TRUE(screen->submitDialog().isNull() || screen->submitDialog()->isFinished());
    ASSERT_TRUE(waitUntil([&] { return submissions(uuid) >= 1 && !screen->isSubmitting(); }));
    // Both presses came while the first submission was on its way, so a second one would have left
    // by now; the run is finished and takes no more.
    EXPECT_TRUE(screen->run().isFinished());
    EXPECT_EQ(submissions(uuid), 1);
    EXPECT_NE(
        attemptOnServer(uuid).value(QStringLiteral("attempt")).toObject().value(QStringLiteral("status")).toString(),
        QStringLiteral("in_progress"));
}

TEST_F(ExamScreens, FailedAutomaticSubmissionFreezesTheClockAndLetsTheStudentRetry)
{
    const QString uuid = startAttempt(2);
    auto screen = openExam(uuid);
    screen->buildAll();
    screen->card(0)->optionButtons().at(1)->click(); // 32
    screen->card(1)->fields().at(0)->setText(QStringLiteral("7"));
    server->admin(QStringLiteral("faults"),
                  R"({"status": 503, "once": true, "path": "/api/exams/attempt/)" + uuid.toUtf8() + R"(/submit"})");
    runOut(*screen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isSubmitting(); }));
    EXPECT_FALSE(screen->countdown()->isRunning());
    EXPECT_EQ(screen->clockText(), QStringLiteral("00:00"));
    EXPECT_TRUE(screen->submitButton()->isEnabled());
    fakeNow += 5000;
    screen->countdown()->tick();
    EXPECT_EQ(screen->clockText(), QStringLiteral("00:00"));

    // By hand this time: the dialog names the one unanswered question.
    screen->requestSubmit();
    ASSERT_TRUE(waitUntil([&] { return !screen->submitDialog().isNull(); }));
    screen->submitDialog()->actionButton(1)->click();
    ASSERT_TRUE(waitUntil([&] { return submissions(uuid) == 1; }));
    const QJsonArray sent
        = attemptOnServer(uuid).value(QStringLiteral("attempt")).toObject().value(QStringLiteral("answers")).toArray();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).toObject().value(QStringLiteral("selected_answer_id")).toInt(), 2012);
    EXPECT_EQ(sent.at(1).toObject().value(QStringLiteral("field_id")).toString(), QStringLiteral("n"));
    EXPECT_EQ(sent.at(1).toObject().value(QStringLiteral("answer_text")).toString(), QStringLiteral("7"));
}

TEST_F(ExamScreens, CourseChosenLastWinsOverASlowerEarlierAnswer)
{
    FixedCourses courses;
    MyExamsScreen screen(&courses);
    screen.resize(1000, 800);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); }));
    EXPECT_EQ(screen.courseSelector()->items(), (QStringList{QStringLiteral("Algebra"), QStringLiteral("Geometry")}));
    // Only the first course's answer is slow (the fault names its path).
    server->admin(QStringLiteral("faults"), R"({"latencyMs": 600, "path": "/api/exams/by-course/1"})");
    QSignalSpy loaded(&screen, &MyExamsScreen::examsLoaded);
    screen.selectCourse(1);
    screen.selectCourse(2);
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoadingExams(); }));
    EXPECT_EQ(screen.exams().size(), 1);
    // The first course's answer arrives late (its load ends too) and must be dropped.
    ASSERT_TRUE(waitUntil([&] { return loaded.count() == 2; }));
    server->admin(QStringLiteral("reset"));
    ASSERT_EQ(screen.exams().size(), 1);
    EXPECT_EQ(screen.exams()[0].examId, 3);
    EXPECT_EQ(screen.examGrid()->tileCount(), 1);
    EXPECT_EQ(screen.courseSelector()->currentIndex(), 1);
}

// Start an exam from the list, answer, leave with the mouse's back button, resume an attempt with
// its stored answers restored, submit, see "grading", reload until graded.
// A start that is being answered takes no second press: one press, one attempt.
TEST_F(ExamScreens, ASecondStartWhileTheFirstIsOnItsWayIsIgnored)
{
    ProviderRegistry registry;
    ProviderRegistry::setGlobal(&registry);
    auto router = std::make_unique<Router>(
        app_pages::routeTable(),
        [] {
            return SessionView{true, Role::student};
        },
        routes::exams());
    registry.place(router.get());
    RootWindow window;
    auto *view
        = new RouterView(*router, app_pages::build, [](const QString &name) { return app_pages::buildShell(name); });
    window.setPage(view);
    window.show();
    auto *list = qobject_cast<MyExamsScreen *>(view->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading(); }));
    list->selectCourse(1);
    ASSERT_TRUE(waitUntil([&] { return !list->isLoadingExams() && list->examGrid()->tileCount() == 2; }));
    auto cards = list->examGrid()->findChildren<ExamCard *>();
    ASSERT_EQ(cards.size(), 2);
    const auto openDialogs = [&] {
        int n = 0;
        for (Dialog *d : window.findChildren<Dialog *>())
            n += d->isFinished() ? 0 : 1;
        return n;
    };

    server->admin(QStringLiteral("faults"), R"({"latencyMs": 800, "path": "/api/exams/2/start"})");
    // A press opens its dialog at once, so a second dialog would be there right after the press.
    cards[1]->startButton()->click();
    ASSERT_EQ(openDialogs(), 1);
    cards[1]->startButton()->click(); // while asking
    EXPECT_EQ(openDialogs(), 1);
    Dialog *start = nullptr;
    for (Dialog *d : window.findChildren<Dialog *>())
        if (!d->isFinished())
            start = d;
    ASSERT_TRUE(start);
    start->actionButton(1)->click();
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 0; }));
    cards[1]->startButton()->click(); // while the start is on its way
    EXPECT_EQ(openDialogs(), 0);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ExamTakeScreen *>(view->currentPage()) != nullptr; }, 5000));
    server->admin(QStringLiteral("reset"));
    ProviderRegistry::setGlobal(nullptr);
}

TEST_F(ExamScreens, WholePathThroughTheRouter)
{
    server->admin(QStringLiteral("exams/grading"), R"({"ms": 1500})");
    ProviderRegistry registry;
    ProviderRegistry::setGlobal(&registry);
    auto router = std::make_unique<Router>(
        app_pages::routeTable(),
        [] {
            return SessionView{true, Role::student};
        },
        routes::exams());
    registry.place(router.get());
    RootWindow window;
    auto *view
        = new RouterView(*router, app_pages::build, [](const QString &name) { return app_pages::buildShell(name); });
    window.setPage(view);
    window.show();
    auto current = [&] { return view->currentPage(); };
    auto *list = qobject_cast<MyExamsScreen *>(current());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading(); }));
    const int attemptsBefore = int(list->attempts().size());

    // Start exam 2 of course 1.
    list->selectCourse(1);
    ASSERT_TRUE(waitUntil([&] { return !list->isLoadingExams() && list->examGrid()->tileCount() == 2; }));
    auto cards = list->examGrid()->findChildren<ExamCard *>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(cards[1]->summary().contains(QStringLiteral("3 questions · 2 min · pass 50% · attempts: ")));
    cards[1]->startButton()->click();
    Dialog *start = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (start = window.findChild<Dialog *>()) != nullptr; }));
    start->actionButton(1)->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ExamTakeScreen *>(current()) != nullptr; }));
    auto *exam = qobject_cast<ExamTakeScreen *>(current());
    ASSERT_TRUE(waitUntil([&] { return !exam->isLoading(); }));
    exam->buildAll();
    exam->card(0)->optionButtons().at(0)->click();
    EXPECT_EQ(exam->answeredCount(), 1);

    // Leave with the mouse's back button: asked first, then back on the list, which reloads.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::BackButton, Qt::BackButton,
                      Qt::NoModifier);
    QApplication::sendEvent(exam, &press);
    ASSERT_TRUE(waitUntil([&] { return exam->leaveDialog() && !exam->leaveDialog()->isFinished(); }));
    QApplication::sendEvent(exam, &press); // a second press does not stack a second dialog
    EXPECT_EQ(window.findChildren<Dialog *>().size(), 1);
    exam->leaveDialog()->actionButton(1)->click();
    ASSERT_TRUE(waitUntil([&] { return current() == list; }));
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && int(list->attempts().size()) == attemptsBefore + 1; }));

    // Resume the attempt that has stored answers.
    AttemptCard *resume = nullptr;
    for (auto *c : list->attemptGrid()->findChildren<AttemptCard *>())
        if (c->info().uuid == kSeededInProgress)
            resume = c;
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(resume->info().opensExam);
    Q_EMIT resume->clicked();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ExamTakeScreen *>(current()) != nullptr; }));
    exam = qobject_cast<ExamTakeScreen *>(current());
    ASSERT_TRUE(waitUntil([&] { return !exam->isLoading(); }));
    exam->buildAll();
    EXPECT_EQ(exam->card(0)->checkedOption(), 0); // $x = 4$ restored
    EXPECT_EQ(exam->card(2)->fields().at(0)->text(), QStringLiteral("3")); // field x restored
    EXPECT_EQ(exam->card(2)->fields().at(1)->text(), QString());
    exam->card(2)->fields().at(1)->setText(QStringLiteral("2"));
    exam->card(1)->optionButtons().at(1)->click();
    EXPECT_EQ(exam->answeredCount(), 3);

    // Submit: the exam gives way to its results, which say "grading" until graded.
    exam->requestSubmit();
    ASSERT_TRUE(waitUntil([&] { return exam->submitDialog() && !exam->submitDialog()->isFinished(); }));
    exam->submitDialog()->actionButton(1)->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ExamResultScreen *>(current()) != nullptr; }));
    auto *results = qobject_cast<ExamResultScreen *>(current());
    ASSERT_TRUE(waitUntil([&] { return !results->isLoading(); }));
    EXPECT_TRUE(results->isBeingGraded());
    EXPECT_EQ(results->shownItemCount(), 0);
    EXPECT_EQ(results->verdictText(), QStringLiteral("Grading in progress…"));
    // The server grades at once from now on; one reload by hand shows the grade.
    server->admin(QStringLiteral("exams/grading"), R"({"ms": 0})");
    results->reload();
    ASSERT_TRUE(
        waitUntil([&] { return !results->isLoading() && !results->isBeingGraded() && results->error().isEmpty(); }));
    EXPECT_EQ(results->shownItemCount(), 5);
    EXPECT_EQ(results->verdictText(), QStringLiteral("3 of 5 correct · PASSED"));

    // Back from the results: the list reloads and shows the attempt as graded.
    QSignalSpy reloaded(list, &MyExamsScreen::attemptsLoaded);
    QMouseEvent back(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::BackButton, Qt::BackButton,
                     Qt::NoModifier);
    QApplication::sendEvent(results, &back);
    ASSERT_TRUE(waitUntil([&] { return current() == list && reloaded.count() > 0; }));
    bool graded = false;
    for (const exam_data::Attempt &a : list->attempts())
        if (a.uuid == kSeededInProgress)
            graded = a.status == u"graded";
    EXPECT_TRUE(graded);
    window.setPage(nullptr);
    ProviderRegistry::setGlobal(nullptr);
}

TEST_F(ExamScreens, ClosingTheWindowDuringAnExamAsksFirst)
{
    ProviderRegistry registry;
    ProviderRegistry::setGlobal(&registry);
    const QString uuid = startAttempt(1);
    auto router = std::make_unique<Router>(
        app_pages::routeTable(),
        [] {
            return SessionView{true, Role::student};
        },
        routes::examTake(uuid));
    registry.place(router.get());
    RootWindow window;
    auto *view
        = new RouterView(*router, app_pages::build, [](const QString &name) { return app_pages::buildShell(name); });
    window.setPage(view);
    window.show();
    auto *exam = qobject_cast<ExamTakeScreen *>(view->currentPage());
    ASSERT_NE(exam, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !exam->isLoading(); }));
    EXPECT_FALSE(window.close());
    ASSERT_TRUE(waitUntil([&] { return exam->leaveDialog() && !exam->leaveDialog()->isFinished(); }));
    exam->leaveDialog()->actionButton(0)->click(); // Stay
    ASSERT_TRUE(waitUntil([&] { return exam->leaveDialog().isNull() || exam->leaveDialog()->isFinished(); }));
    QCoreApplication::processEvents(); // the answer reaches the close request
    EXPECT_TRUE(window.isVisible());
    // Escape asks the same question.
    QApplication::setActiveWindow(&window);
    exam->submitButton()->setFocus();
    QTest::keyClick(exam->submitButton(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return exam->leaveDialog() && !exam->leaveDialog()->isFinished(); }));
    exam->leaveDialog()->actionButton(0)->click();
    ASSERT_TRUE(waitUntil([&] { return exam->leaveDialog().isNull() || exam->leaveDialog()->isFinished(); }));
    // Leaving closes the window.
    window.close();
    ASSERT_TRUE(waitUntil([&] { return exam->leaveDialog() && !exam->leaveDialog()->isFinished(); }));
    exam->leaveDialog()->actionButton(1)->click();
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    window.setPage(nullptr);
    ProviderRegistry::setGlobal(nullptr);
}
