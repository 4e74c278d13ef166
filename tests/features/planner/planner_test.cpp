// The planner's rules (month bounds, day grouping, card kinds, score chips, topic ids), the month
// list keeping only the month named in the app bar, and the assigned test against a scripted server.
#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/services/api_service.h"
#include "core/state/load_state.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/pill_chip.h"
#include "core/widgets/question/question_card.h"
#include "core/widgets/question/question_counter.h"
#include "core/widgets/snackbar.h"
#include "features/planner/providers/plan_data.h"
#include "features/planner/providers/planner_provider.h"
#include "features/planner/screens/assigned_test_screen.h"
#include "features/planner/screens/planner_screen.h"
#include "features/planner/widgets/plan_item_card.h"
#include "support/fake_server.h"
#include "support/log_capture.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace plan_data;

namespace {
// Returns the object by value, so it outlives the temporary that parse produced.
vjson::Object obj(std::string_view json) { return vjson::parse(json).as_object(); }

// Builds one topic's pool answer with ids that can be worked out by hand: for topic 3, i = 1 gives
// question 301 with answers 3010 and 3011. The "right" option comes first in each question, which
// is why the tests below choose option 0 for a correct answer and option 1 for a wrong one.
QByteArray questionsOf(int topic, const char *session, int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        if (i)
            list += ',';
        // %1 stands twice in the template and the first arg fills both places, so the question
        // text carries its own id; the next two args fill %2 and %3.
        list += QStringLiteral(R"({"question_id": %1, "question_text": "Q%1", "answers": [
            {"answer_id": %2, "answer_text": "right"}, {"answer_id": %3, "answer_text": "wrong"}]})")
                    .arg(topic * 100 + i)
                    .arg(topic * 1000 + i * 10)
                    .arg(topic * 1000 + i * 10 + 1)
                    .toUtf8();
    }
    return R"({"success": true, "data": {"test_session_id": ")" + QByteArray(session) + R"(", "questions": [)" + list
        + "]}}";
}
} // namespace

TEST(PlanData, MonthBoundsAndSteps)
{
    // Covers a day inside a month, both lengths of February, and the last day of a year, whose
    // range must stay in the same December.
    const struct {
        QDate day;
        const char *from;
        const char *to;
    } rows[] = {{{2025, 3, 17}, "2025-03-01", "2025-03-31"},
                {{2024, 2, 1}, "2024-02-01", "2024-02-29"},
                {{2025, 2, 28}, "2025-02-01", "2025-02-28"},
                {{2025, 12, 31}, "2025-12-01", "2025-12-31"}};
    for (const auto &r : rows) {
        const auto [from, to] = monthRange(r.day);
        EXPECT_EQ(from, QString::fromLatin1(r.from));
        EXPECT_EQ(to, QString::fromLatin1(r.to));
    }
    // The result is the first of the target month whatever day goes in, so the 15th becomes the
    // 1st, and a step across January or December changes the year as well.
    EXPECT_EQ(shiftMonth({2025, 1, 15}, -1), QDate(2024, 12, 1));
    EXPECT_EQ(shiftMonth({2025, 12, 1}, 1), QDate(2026, 1, 1));
    EXPECT_EQ(monthTitle({2025, 3, 1}), QStringLiteral("March 2025"));
}

TEST(PlanData, DaysAreTheTextBeforeTAndSortAscending)
{
    // Items 1 and 3 share a day although one has a time and an offset. Item 2 is close to midnight
    // UTC and must stay on the 5th, so no time zone conversion may take place. Item 4 has no date
    // and item 5 has a number for one.
    const vjson::Array items = vjson::parse(R"([
        {"plan_item_id": 1, "plan_date": "2025-03-07"},
        {"plan_item_id": 2, "plan_date": "2025-03-05T23:30:00Z"},
        {"plan_item_id": 3, "plan_date": "2025-03-07T08:00:00+06:00"},
        {"plan_item_id": 4},
        {"plan_item_id": 5, "plan_date": 20250305}
    ])")
                                   .as_array();
    // The list is kept in a variable so that its items stay alive while the groups below are used.
    const QList<PlanItem> read = readPlanItems(items);
    const std::vector<DayGroup> days = groupByDay(read);
    ASSERT_EQ(days.size(), 4u);
    // The undated item is grouped under an empty day, which sorts first. The number comes last
    // because "2025-" and "20250" differ at the fifth character, where '-' sorts before '0'.
    EXPECT_EQ(days[0].day, QString());
    EXPECT_EQ(days[1].day, QStringLiteral("2025-03-05"));
    EXPECT_EQ(days[2].day, QStringLiteral("2025-03-07"));
    EXPECT_EQ(days[3].day, QStringLiteral("20250305")); // text order
    ASSERT_EQ(days[2].items.size(), 2u);
    EXPECT_EQ(days[2].items[0]->card.planItemId, 1); // server order within a day
    EXPECT_EQ(days[2].items[1]->card.planItemId, 3);
    EXPECT_EQ(formatDay(days[1].day), QStringLiteral("Wednesday, Mar 5"));
    // Text that is not a date in the expected form is shown as it is, so the group keeps a
    // heading.
    EXPECT_EQ(formatDay(QStringLiteral("20250305")), QStringLiteral("20250305"));
    EXPECT_EQ(formatDay(QString()), QString());

    // An item that is not a record fails the month instead of vanishing from it.
    const vjson::Array junk = vjson::parse(R"([{"plan_item_id": 1}, "junk"])").as_array();
    // Caught by hand instead of with EXPECT_THROW because the message matters too: it names the
    // bad item by its position counted from one, so the second element is "plan item 2".
    try {
        (void)readPlanItems(junk);
        ADD_FAILURE() << "a list with a non-object item was read";
    } catch (const vjson::JsonError &e) {
        EXPECT_NE(std::string(e.what()).find("plan item 2"), std::string::npos) << e.what();
    }
}

TEST(PlanData, CardKindsTitlesAndScoreChips)
{
    // A missing type counts as learning and an unknown one as neither kind. The score is rounded
    // before its tone is chosen: 59.5 becomes 60 and is good, 59.4 becomes 59 and is low. A score
    // that cannot be read counts as 0, and the test still counts as done.
    const struct {
        const char *item;
        bool test, learning, done;
        qint64 score;
        ScoreTone tone;
    } rows[] = {
        {R"({"item_type": "both"})", true, true, false, 0, ScoreTone::low},
        {R"({})", false, true, false, 0, ScoreTone::low},
        {R"({"item_type": "test", "test_status": "completed", "score_percent": 59.5})", true, false, true, 60,
         ScoreTone::good},
        {R"({"item_type": "test", "test_status": "completed", "score_percent": 59.4})", true, false, true, 59,
         ScoreTone::low},
        {R"({"item_type": "test", "test_status": "completed", "score_percent": "87.5"})", true, false, true, 88,
         ScoreTone::good},
        {R"({"item_type": "test", "test_status": "completed", "score_percent": "n/a"})", true, false, true, 0,
         ScoreTone::low},
        {R"({"item_type": 7})", false, false, false, 0, ScoreTone::low},
    };
    for (const auto &r : rows) {
        const PlanCardInfo info = planCard(obj(r.item));
        EXPECT_EQ(info.isTest, r.test) << r.item;
        EXPECT_EQ(info.isLearning, r.learning) << r.item;
        EXPECT_EQ(info.testDone, r.done) << r.item;
        EXPECT_EQ(info.score, r.score) << r.item;
        EXPECT_EQ(info.scoreTone, r.tone) << r.item;
    }
    // The name is trimmed, and a null last name leaves neither a trailing space nor the word null.
    EXPECT_EQ(planCard(obj(R"({"teacher_first": " Farida", "teacher_last": null})")).teacher, QStringLiteral("Farida"));

    // The card itself: the default titles, chips active only on a learning item, the start button.
    PlanItemCard learn(PlanItem::fromJson(
        obj(R"({"item_type": "learn", "nodes": [{"node_id": 3, "title": "Roots", "learned": 1}, {"title": "x"}]})")));
    EXPECT_EQ(learn.title(), QStringLiteral("Assigned topics"));
    // A node without an id keeps its chip, so the topic can still be seen, but the chip is
    // disabled because it has nothing to open. The number 1 counts as learned.
    ASSERT_EQ(learn.nodeChips().size(), 2);
    EXPECT_TRUE(learn.nodeChips()[0]->isEnabled());
    EXPECT_TRUE(learn.nodeChips()[0]->isLearned());
    EXPECT_FALSE(learn.nodeChips()[1]->isEnabled()); // no usable id
    EXPECT_EQ(learn.startButton(), nullptr);
    // Node 3 was active on the learning card above; here the same id gives a disabled chip because
    // the item is only a test. Its missing title becomes "Topic".
    PlanItemCard test(
        PlanItem::fromJson(obj(R"({"plan_item_id": 9, "item_type": "test", "nodes": [{"node_id": 3}]})")));
    EXPECT_EQ(test.title(), QStringLiteral("Assigned test"));
    EXPECT_FALSE(test.nodeChips()[0]->isEnabled());
    EXPECT_EQ(test.nodeChips()[0]->text(), QStringLiteral("Topic"));
    ASSERT_NE(test.startButton(), nullptr);
    // A finished test offers no second start, even on an item of both kinds; the score chip takes
    // its place and shows the rounded value.
    PlanItemCard done(
        PlanItem::fromJson(obj(R"({"item_type": "both", "test_status": "completed", "score_percent": 59.5})")));
    EXPECT_EQ(done.startButton(), nullptr);
    ASSERT_NE(done.scoreChip(), nullptr);
    EXPECT_EQ(done.scoreChip()->text(), QStringLiteral("60%"));
}

TEST(PlanData, TopicIdsKeepPositiveIntegersInOrder)
{
    // A fraction is dropped rather than rounded, and true does not count as 1, so only 3 and the
    // text "4" remain. A node_ids value that is not a list gives the same empty result as a
    // missing one.
    EXPECT_EQ(topicIds(obj(R"({"node_ids": [3, "4", "x", 0, -2, 4.5, null, true]})")), (QList<qint64>{3, 4}));
    EXPECT_TRUE(topicIds(obj(R"({"node_ids": "3"})")).isEmpty());
    EXPECT_TRUE(topicIds(obj(R"({})")).isEmpty());
}

// Gives each test its own scripted server and replaces what would make the screens slow or
// unpredictable: animations, the shuffle and the review that follows a test. These settings are
// static and outlive the fixture, so what SetUp installs has to be considered in TearDown too.
class PlannerScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModalOverlay::setAnimationDuration(0, 0);
        // Listening has to succeed first, since the origin handed to the config on the next line
        // is that of the running server.
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
        apiService().setToken(QStringLiteral("t"));
        // The replacement leaves the questions in the order they were gathered. The tests depend
        // on it when they expect certain question ids and sessions at certain positions.
        plan_api::setShuffleForTesting([](QList<plan_data::TestQuestion> &) {});
        // Records the ids instead of opening a review. The hook holds a pointer to this fixture;
        // co_return makes it a coroutine that finishes without waiting.
        AssignedTestScreen::setReviewForTesting([this](QWidget *, QList<qint64> ids) -> QCoro::Task<void> {
            reviewed = ids;
            co_return;
        });
    }
    void TearDown() override
    {
        // Both hooks are cleared here, as the review hook would otherwise point to a destroyed
        // fixture when the next screen used it.
        plan_api::setShuffleForTesting({});
        AssignedTestScreen::setReviewForTesting({});
    }
    FakeServer server;
    // Empty until a review is asked for, which tells "no review yet" from a review with no wrong
    // questions, as happens after a perfect test.
    std::optional<QList<qint64>> reviewed;
};

TEST_F(PlannerScreens, ListShowsTheMonthInTheAppBarWhateverOrderAnswersArrive)
{
    // Fixes today's date so that the "Today" chip checked further down does not depend on the day
    // the test runs.
    PlannerScreen::setTodayForTesting({2025, 3, 5});
    // March (slow), then April (fast): March's late answer is dropped.
    auto march
        = FakeServer::json(200, R"({"success": true, "items": [{"plan_date": "2025-03-05", "title": "March"}]})");
    march.delayMs = 500;
    server.enqueue(march);
    server.enqueue(FakeServer::json(200, R"({"success": true, "items": [
        {"plan_date": "2025-04-02T00:00:00Z", "title": "B"}, {"plan_date": "2025-04-01", "title": "A"},
        {"plan_date": "2025-04-02", "title": "C"}]})"));
    // The capture must exist before the screen sends anything, because March's answer is later
    // recognized by its log line.
    LogCapture api(lcApi());
    PlannerScreen screen(QDate(2025, 3, 20));
    screen.resize(1000, 700);
    screen.show();
    // March's request is on the server (which answers in arrival order) before April's leaves.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    screen.changeMonth(1);
    EXPECT_EQ(screen.monthTitle(), QStringLiteral("April 2025"));
    // March's answer is held back for 500 ms, so the ready state reached here is April's.
    ASSERT_TRUE(waitUntil([&] { return screen.loadState()->phase() == LoadState::Phase::ready; }));
    // March's late answer arrives (the client logs each answer as it comes) and is dropped.
    const auto marchAnswered = [&] {
        // A dropped answer leaves no trace on the screen, so the log is the only sign here that it
        // came. Range and status must be in the same line, or the request's own line or April's
        // answer could match.
        for (const QString &line : api.lines())
            if (line.contains(QStringLiteral("from=2025-03-01")) && line.contains(QStringLiteral(" -> 200")))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(marchAnswered));
    // Lets work queued behind the log line run first; without it the headings could be checked
    // before a late March answer had a chance to replace them.
    QCoreApplication::processEvents();
    // The items arrived as April 2, 1 and 2, and become two headings in ascending order.
    EXPECT_EQ(screen.dayHeadings(),
              (QStringList{QStringLiteral("Tuesday, Apr 1"), QStringLiteral("Wednesday, Apr 2")}));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].target,
              QByteArrayLiteral("/api/planning/student/calendar?from=2025-03-01&to=2025-03-31"));
    EXPECT_EQ(server.requests()[1].target,
              QByteArrayLiteral("/api/planning/student/calendar?from=2025-04-01&to=2025-04-30"));
    auto cards = screen.listContent()->findChildren<PlanItemCard *>();
    ASSERT_EQ(cards.size(), 3);

    // Back to March, today: its heading carries the chip. Then a failure hides the items.
    // The scripted server repeats its last answer: the script is replaced for each next answer.
    server.clear();
    server.enqueue(
        FakeServer::json(200, R"({"success": true, "items": [{"plan_date": "2025-03-05", "item_type": "both"}]})"));
    screen.changeMonth(-1);
    // Waits for the heading and not for the ready phase, which April's load has already reached.
    ASSERT_TRUE(waitUntil([&] { return screen.dayHeadings() == QStringList{QStringLiteral("Wednesday, Mar 5")}; }));
    bool todayChip = false;
    for (auto *chip : screen.listContent()->findChildren<PillChip *>())
        todayChip |= chip->text() == QStringLiteral("Today");
    EXPECT_TRUE(todayChip);
    // A list that is not one, or an item that is not a record, fails the month with its reason.
    const struct {
        const char *answer;
        const char *error;
    } failures[] = {{R"({"success": true, "items": {"not": "a list"}})", "\"items\""},
                    {R"({"success": true, "items": [{"plan_date": "2025-03-05"}, 7]})", "plan item 2"}};
    for (const auto &f : failures) {
        server.clear();
        server.enqueue(FakeServer::json(200, f.answer));
        screen.reload();
        ASSERT_TRUE(waitUntil([&] { return screen.loadState()->phase() == LoadState::Phase::failed; })) << f.answer;
        // Looks for the telling part only, since the reason may have more text around it.
        EXPECT_TRUE(screen.loadState()->error().contains(QString::fromUtf8(f.error)))
            << screen.loadState()->error().toStdString();
    }
    PlannerScreen::setTodayForTesting({});
}

TEST_F(PlannerScreens, AssignedTestGathersChecksAndCompletes)
{
    // Three usable topic ids remain, 3, 4 and 5, so the screen should ask for three pools. The
    // empty title must give way to the default one.
    server.enqueue(FakeServer::json(200, R"({"success": true, "title": "", "node_ids": [3, "4", "x", 0, -2, 5]})"));
    server.enqueue(FakeServer::json(200, questionsOf(3, "s3", 5)));
    // Topic 4's pool fails. One broken pool must not end the test, so the questions of the other
    // two topics are still used.
    server.enqueue(FakeServer::json(500, R"({"success": false, "message": "pool broken"})"));
    server.enqueue(FakeServer::json(200, questionsOf(5, "s5", 5)));
    AssignedTestScreen screen(77);
    EXPECT_EQ(screen.title(), QStringLiteral("Assigned test"));
    screen.resize(800, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); }));
    ASSERT_TRUE(screen.error().isEmpty()) << screen.error().toStdString();
    // Five questions from topic 3, none from topic 4 and five from topic 5.
    ASSERT_EQ(screen.questions().size(), 10);
    EXPECT_EQ(screen.title(), QStringLiteral("Assigned test"));
    // One start and three pools: the failed pool is not asked for again. The pools are requested
    // in the order of the ids, which also decides which scripted answer each one gets.
    ASSERT_EQ(server.requests().size(), 4);
    EXPECT_EQ(server.requests()[0].target, QByteArrayLiteral("/api/planning/student/test/77/start"));
    EXPECT_EQ(server.requests()[1].target, QByteArrayLiteral("/api/nodes/3/questions?limit=5"));
    EXPECT_EQ(server.requests()[2].target, QByteArrayLiteral("/api/nodes/4/questions?limit=5"));
    EXPECT_EQ(server.requests()[3].target, QByteArrayLiteral("/api/nodes/5/questions?limit=5"));

    EXPECT_FALSE(screen.primaryButton()->isEnabled()); // nothing chosen
    // Answer all ten: right on even questions, wrong on odd ones; the first wrong one has no
    // correct answer to show, and one check fails once.
    for (int i = 0; i < 10; ++i) {
        const bool right = i % 2 == 0;
        screen.chooseOption(right ? 0 : 1);
        // The failed check leaves the question open with its choice kept and reports the error in
        // a snackbar. The same pass then goes on to check the same choice again, so the question
        // is counted once.
        if (i == 2) {
            server.clear();
            server.enqueue(FakeServer::json(503, R"({"success": false, "message": "busy"})"));
            screen.pressPrimary();
            ASSERT_TRUE(waitUntil([&] { return !screen.isChecking(); }));
            EXPECT_FALSE(screen.isAnswered());
            EXPECT_EQ(screen.selectedAnswerIndex(), 0);
            ASSERT_NE(Snackbar::current(&screen), nullptr);
            EXPECT_TRUE(Snackbar::current(&screen)->text().startsWith(QStringLiteral("Could not check the answer: ")));
        }
        // From i = 3 on, the wrong verdicts carry the text "true" in is_correct. Only a real
        // boolean counts as correct, so these still have to end up among the wrong answers.
        const QByteArray verdict = right ? R"({"success": true, "data": {"is_correct": true}})"
            : i == 1                     ? R"({"success": true, "data": {"is_correct": false, "correct_answer": ""}})"
                     : R"({"success": true, "data": {"is_correct": "true", "correct_answer": "right"}})";
        server.clear();
        server.enqueue(FakeServer::json(200, verdict));
        screen.pressPrimary();
        ASSERT_TRUE(waitUntil([&] { return screen.isAnswered(); })) << i;
        if (i == 1) {
            EXPECT_EQ(screen.verdictText(), QStringLiteral("Not quite."));
        }
        const RecordedRequest &check = server.requests().last();
        const vjson::Object body = vjson::parse(check.body.toStdString()).as_object();
        // Each question is checked under the session of its own pool: the first five belong to
        // topic 3 and the rest to topic 5.
        EXPECT_EQ(body.at("test_session_id").as_string(), i < 5 ? "s3" : "s5") << i;
        EXPECT_EQ(body.at("response_time_seconds").as_int64(), 0);
        EXPECT_EQ(body.size(), 4u);
        EXPECT_EQ(screen.primaryButton()->text(),
                  i < 9 ? QStringLiteral("Next question") : QStringLiteral("Finish test"));
        // The last question is not pressed on here, because that would send the completion before
        // its answer is scripted below.
        if (i < 9)
            screen.pressPrimary();
    }
    EXPECT_EQ(screen.correctCount(), 5);
    // The odd positions 1 and 3 are questions 301 and 303; positions 5, 7 and 9 are the first,
    // third and fifth of topic 5, so 500, 502 and 504.
    EXPECT_EQ(screen.wrongQuestionIds(), (QList<qint64>{301, 303, 500, 502, 504}));
    server.clear();
    server.enqueue(FakeServer::json(200, R"({"success": true})")); // no score: computed from the counts
    screen.pressPrimary();
    // Both conditions are awaited because the value in reviewed is read below and has to be set by
    // then.
    ASSERT_TRUE(waitUntil([&] { return screen.isFinished() && reviewed.has_value(); }));
    EXPECT_EQ(server.requests().last().body, QByteArrayLiteral(R"({"correct":5,"total":10})"));
    EXPECT_EQ(screen.resultScoreText(), QStringLiteral("50%"));
    EXPECT_EQ(*reviewed, screen.wrongQuestionIds());
}

TEST_F(PlannerScreens, AssignedTestIsAnsweredFromTheKeyboardOnTheSharedQuestionCard)
{
    server.enqueue(FakeServer::json(200, R"({"success": true, "node_ids": [3]})"));
    server.enqueue(FakeServer::json(200, questionsOf(3, "s3", 2)));
    AssignedTestScreen screen(8);
    screen.resize(800, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); }));
    QuestionCard *card = screen.questionCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->counter()->text(), QStringLiteral("Question 1"));
    ASSERT_EQ(card->options().size(), 2);

    // Space on the focused option chooses it; Enter checks the answer.
    card->option(1)->setFocus(Qt::TabFocusReason);
    // The key goes to the option itself, so this covers the path from keyboard to selection, which
    // chooseOption skips.
    QTest::keyClick(card->option(1), Qt::Key_Space);
    EXPECT_EQ(screen.selectedAnswerIndex(), 1);
    server.clear();
    server.enqueue(
        FakeServer::json(200, R"({"success": true, "data": {"is_correct": false, "correct_answer": "right"}})"));
    // Enter is sent to the focused option and not to the button, so checking has to work without
    // moving the focus.
    QTest::keyClick(card->option(1), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.isAnswered(); }));
    EXPECT_TRUE(card->option(1)->isMarkedWrong());
    // Once checked, the option is locked so that the choice can no longer differ from the verdict
    // shown.
    EXPECT_TRUE(card->option(1)->isLocked());
    EXPECT_EQ(screen.verdictText(), QStringLiteral("Not quite."));

    // Enter again goes on to the next question, counted in the same style.
    QTest::keyClick(&screen, Qt::Key_Return);
    // The index counts from zero and the label from one, so index 1 is "Question 2".
    ASSERT_EQ(screen.currentIndex(), 1);
    // The card is fetched again instead of using the earlier pointer, which belonged to the first
    // question.
    ASSERT_NE(screen.questionCard(), nullptr);
    EXPECT_EQ(screen.questionCard()->counter()->text(), QStringLiteral("Question 2"));
    // -1 means that nothing is checked: the choice made on the first question must not carry over.
    EXPECT_EQ(screen.questionCard()->checkedOption(), -1);
}

// An answer the server sends with a success status but "success": false is a refusal: a refused
// check is no verdict, and a refused completion keeps the answers and offers to send them again.
TEST_F(PlannerScreens, AssignedTestRefusalsAreFailuresNotResults)
{
    server.enqueue(FakeServer::json(200, R"({"success": true, "node_ids": [3]})"));
    server.enqueue(FakeServer::json(200, questionsOf(3, "s3", 2)));
    AssignedTestScreen screen(9);
    screen.resize(800, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); }));
    ASSERT_EQ(screen.questions().size(), 2);

    screen.chooseOption(0);
    server.clear();
    // The status is 200, so only the success flag in the body tells the screen that the check was
    // refused.
    server.enqueue(FakeServer::json(200, R"({"success": false, "message": "Session expired"})"));
    screen.pressPrimary();
    ASSERT_TRUE(waitUntil([&] { return !screen.isChecking(); }));
    EXPECT_FALSE(screen.isAnswered());
    // The question must count neither as correct nor as wrong, or the totals sent at the end would
    // include an answer that was never judged.
    EXPECT_EQ(screen.correctCount(), 0);
    EXPECT_TRUE(screen.wrongQuestionIds().isEmpty());
    ASSERT_NE(Snackbar::current(&screen), nullptr);
    EXPECT_EQ(Snackbar::current(&screen)->text(), QStringLiteral("Could not check the answer: Session expired"));

    for (int i = 0; i < 2; ++i) {
        // The first question still has its option chosen from before the refusal; only the second
        // needs a choice.
        if (i == 1)
            screen.chooseOption(0);
        server.clear();
        server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"is_correct": true}})"));
        screen.pressPrimary();
        ASSERT_TRUE(waitUntil([&] { return screen.isAnswered(); })) << i;
        // Goes on after the first question only; after the second the same press would finish the
        // test, which is scripted below.
        if (i == 0)
            screen.pressPrimary();
    }
    EXPECT_EQ(screen.correctCount(), 2);

    // Refused twice (no message the second time), then accepted: the same result each time.
    const QByteArray refusals[] = {R"({"success": false, "message": "Plan item is locked"})", R"({"success": false})"};
    // The server's own message is shown as it came; without one the client's general text appears.
    const char *shown[] = {"Plan item is locked", "Exception: The server refused the request"};
    for (int i = 0; i < 2; ++i) {
        server.clear();
        server.enqueue(FakeServer::json(200, refusals[i]));
        // The first press finishes the test and the second acts as "Retry", so both ways of
        // sending the completion are covered.
        screen.pressPrimary();
        ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); })) << i;
        EXPECT_FALSE(screen.isFinished()) << i;
        EXPECT_EQ(screen.error(), QString::fromUtf8(shown[i]));
        ASSERT_NE(screen.primaryButton(), nullptr);
        EXPECT_EQ(screen.primaryButton()->text(), QStringLiteral("Retry"));
        // The counts come from the answers kept on the screen, so the body is the same for each
        // attempt.
        EXPECT_EQ(server.requests().last().body, QByteArrayLiteral(R"({"correct":2,"total":2})"));
        EXPECT_FALSE(reviewed.has_value());
    }
    server.clear();
    server.enqueue(FakeServer::json(200, R"({"success": true, "score_percent": 100})"));
    // Clicks the real button this time, to show that it is connected to the retry and not just
    // labelled so.
    screen.primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen.isFinished() && reviewed.has_value(); }));
    EXPECT_EQ(server.requests().last().body, QByteArrayLiteral(R"({"correct":2,"total":2})"));
    EXPECT_EQ(screen.resultScoreText(), QStringLiteral("100%"));
}

TEST_F(PlannerScreens, AssignedTestErrorsEndInTheErrorView)
{
    // In the first row both ids are unusable, so the load stops before asking for a pool. In the
    // second the pool's questions are not a list and count as none. In the third the start itself
    // fails, so there is no title to take over and the default remains.
    const struct {
        QList<QByteArray> answers;
        const char *error;
        const char *title; // the start's title stays above an error that comes after it
    } rows[] = {
        {{R"({"success": true, "title": "Roots", "node_ids": ["x", 0]})"},
         "This assignment has no topics to test.",
         "Roots"},
        {{R"({"success": true, "node_ids": [3]})", R"({"success": true, "data": {"questions": "none"}})"},
         "No questions are available for the assigned topics yet.",
         "Assigned test"},
        {{R"({"success": false, "message": "Assigned test not found"})"}, "Assigned test not found", "Assigned test"},
    };
    for (const auto &r : rows) {
        server.clear();
        // Only the refused start gets a real error status; the other answers are successes whose
        // content cannot be used.
        for (const QByteArray &a : r.answers)
            server.enqueue(FakeServer::json(a.contains("not found") ? 404 : 200, a));
        AssignedTestScreen screen(1);
        ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); }));
        EXPECT_EQ(screen.error(), QString::fromUtf8(r.error));
        EXPECT_EQ(screen.title(), QString::fromUtf8(r.title));
        ASSERT_NE(screen.primaryButton(), nullptr);
        // A load that failed offers the way back, whereas a refused completion offers "Retry",
        // because there the answers would be lost by leaving.
        EXPECT_EQ(screen.primaryButton()->text(), QStringLiteral("Back to planner"));
    }
}
