#include "core/models/question_run.h"

#include "core/state/detached.h"
#include "support/wait_until.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A server step that waits until the test answers it: the test sees what was sent, decides when the
// answer arrives, and whether it is a verdict, a refusal or a failure.
class PendingServer : public QObject {
    Q_OBJECT
public:
    enum class Reply { correct, wrong, refused, failed };

    QList<int> checked; // question indexes, in the order the checks left
    int completions = 0;
    QList<QuestionRun::Answer> kept;

    void answer(Reply reply)
    {
        m_reply = reply;
        Q_EMIT answered();
    }

    QCoro::Task<std::optional<QuestionRun::Verdict>> check(int index)
    {
        checked.append(index);
        co_await qCoro(this, &PendingServer::answered);
        if (m_reply == Reply::failed)
            throw std::runtime_error("server down");
        if (m_reply == Reply::refused)
            co_return std::nullopt;
        co_return QuestionRun::Verdict{m_reply == Reply::correct, QStringLiteral("4"), QString()};
    }

    QCoro::Task<void> complete()
    {
        ++completions;
        co_await qCoro(this, &PendingServer::answered);
        if (m_reply == Reply::failed)
            throw std::runtime_error("server down");
    }

Q_SIGNALS:
    void answered();

private:
    Reply m_reply = Reply::correct;
};

// The three flows as the screens give them.
enum class Kind { practice, assigned, exam };

QuestionRun::Flow flowOf(Kind kind, PendingServer &server)
{
    QuestionRun::Flow flow;
    if (kind != Kind::exam)
        flow.check = [&server](int index, QuestionRun::Answer) { return server.check(index); };
    if (kind == Kind::exam)
        flow.keep = [&server](int, const QuestionRun::Answer &a) {
            server.kept.append(a);
            return a.option.has_value() || !a.text.isEmpty();
        };
    if (kind != Kind::practice)
        flow.complete = [&server] { return server.complete(); };
    return flow;
}

using Reply = PendingServer::Reply;

TEST(QuestionRun, ChecksEachAnswerAndCountsTheVerdicts)
{
    // Practice and the assigned test: one answer at a time, each judged before the next question.
    for (Kind kind : {Kind::practice, Kind::assigned}) {
        PendingServer server;
        QuestionRun run(flowOf(kind, server));
        run.restart(3);
        EXPECT_FALSE(run.select(3, 3)); // out of range
        ASSERT_TRUE(run.select(1, 3));
        startDetached(run.check({}), &run, QStringLiteral("check"));
        EXPECT_TRUE(run.isChecking());
        EXPECT_FALSE(run.select(0, 3)) << "the choice is locked while it is checked";
        // A second press while the first check is on its way sends nothing.
        startDetached(run.check({}), &run, QStringLiteral("check"));
        EXPECT_EQ(server.checked, QList<int>{0});
        server.answer(Reply::wrong);
        ASSERT_TRUE(waitUntil([&] { return run.isAnswered(); }));
        EXPECT_FALSE(run.isCorrect());
        EXPECT_EQ(run.verdict().correctAnswer, QStringLiteral("4"));
        // After the verdict the question is closed: neither a new choice nor a second check.
        EXPECT_FALSE(run.select(2, 3));
        startDetached(run.check({}), &run, QStringLiteral("check"));
        EXPECT_EQ(server.checked, QList<int>{0});

        ASSERT_TRUE(run.next());
        EXPECT_EQ(run.currentIndex(), 1);
        EXPECT_FALSE(run.selected().has_value());
        // A typed answer needs no choice.
        startDetached(run.check({std::nullopt, QStringLiteral("12"), {}}), &run, QStringLiteral("check"));
        server.answer(Reply::correct);
        ASSERT_TRUE(waitUntil([&] { return run.isAnswered(); }));
        ASSERT_TRUE(run.next());
        ASSERT_TRUE(run.select(0, 2));
        startDetached(run.check({}), &run, QStringLiteral("check"));
        server.answer(Reply::wrong);
        ASSERT_TRUE(waitUntil([&] { return run.isAnswered(); }));
        EXPECT_TRUE(run.isLast());
        EXPECT_FALSE(run.next()) << "past the last question the caller completes the run";
        EXPECT_EQ(run.correctCount(), 1);
        EXPECT_EQ(run.wrongIndexes(), (QList<int>{0, 2}));
        ASSERT_EQ(run.outcomes().size(), 3);
        EXPECT_EQ(run.outcomes()[0].option, 1);
        EXPECT_FALSE(run.outcomes()[1].option.has_value());
    }
}

TEST(QuestionRun, ARefusedOrFailedCheckLeavesTheQuestionOpen)
{
    const struct {
        Reply reply;
        const char *error; // checkFailed's text
    } rows[] = {{Reply::refused, ""}, {Reply::failed, "server down"}};
    for (const auto &r : rows) {
        PendingServer server;
        QuestionRun run(flowOf(Kind::assigned, server));
        QSignalSpy failed(&run, &QuestionRun::checkFailed);
        run.restart(2);
        run.select(0, 2);
        startDetached(run.check({}), &run, QStringLiteral("check"));
        server.answer(r.reply);
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; })) << r.error;
        EXPECT_EQ(failed.at(0).at(0).toString(), QString::fromUtf8(r.error));
        EXPECT_FALSE(run.isAnswered());
        EXPECT_FALSE(run.isChecking());
        EXPECT_TRUE(run.outcomes().isEmpty()) << "a refusal is no wrong answer";
        EXPECT_EQ(run.selected(), 0) << "the choice stays, ready to be sent again";
        // Sent again, it counts.
        startDetached(run.check({}), &run, QStringLiteral("check"));
        server.answer(Reply::correct);
        ASSERT_TRUE(waitUntil([&] { return run.isAnswered(); }));
        EXPECT_EQ(server.checked, (QList<int>{0, 0}));
        EXPECT_EQ(run.correctCount(), 1);
    }
}

TEST(QuestionRun, ALateVerdictNeverLandsOnAnotherTurn)
{
    PendingServer server;
    QuestionRun run(flowOf(Kind::practice, server));
    run.restart(2);
    run.select(1, 2);
    startDetached(run.check({}), &run, QStringLiteral("check"));
    ASSERT_EQ(server.checked.size(), 1);
    run.restart(2); // "try again" while the check was on its way
    server.answer(Reply::correct);
    QCoreApplication::processEvents();
    EXPECT_FALSE(run.isAnswered());
    EXPECT_FALSE(run.isChecking());
    EXPECT_TRUE(run.outcomes().isEmpty());
}

TEST(QuestionRun, CompletesOnceAndMayBeSentAgainAfterAFailure)
{
    // The assigned test sends its count at the end; an exam its answers, by hand or on time-out.
    for (Kind kind : {Kind::assigned, Kind::exam}) {
        PendingServer server;
        QuestionRun run(flowOf(kind, server));
        QSignalSpy finished(&run, &QuestionRun::finished);
        QSignalSpy failed(&run, &QuestionRun::completionFailed);
        run.restart(2);
        if (kind == Kind::exam) {
            // An exam keeps answers as given, in any order, without a verdict.
            EXPECT_TRUE(run.keep(1, {std::nullopt, QStringLiteral("x"), QStringLiteral("f1")}));
            EXPECT_FALSE(run.keep(0, {})) << "an answer that names nothing is not kept";
            EXPECT_FALSE(run.keep(2, {0, {}, {}})) << "no such question";
            ASSERT_EQ(server.kept.size(), 2);
            EXPECT_EQ(server.kept[0].fieldId, QStringLiteral("f1"));
        }
        startDetached(run.complete(), &run, QStringLiteral("complete"));
        EXPECT_TRUE(run.isCompleting());
        // The time runs out while the student's own submission is on its way: one request only.
        startDetached(run.complete(), &run, QStringLiteral("complete"));
        EXPECT_EQ(server.completions, 1);
        server.answer(Reply::failed);
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
        EXPECT_FALSE(run.isCompleting());
        EXPECT_FALSE(run.isFinished());
        EXPECT_EQ(run.completionError(), QStringLiteral("server down"));
        // The student sends again by hand; it goes through, and later presses send nothing.
        startDetached(run.complete(), &run, QStringLiteral("complete"));
        EXPECT_EQ(server.completions, 2);
        EXPECT_TRUE(run.completionError().isEmpty());
        server.answer(Reply::correct);
        ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
        EXPECT_EQ(finished.count(), 1);
        startDetached(run.complete(), &run, QStringLiteral("complete"));
        EXPECT_EQ(server.completions, 2);
        if (kind == Kind::exam)
            EXPECT_FALSE(run.keep(0, {0, {}, {}})) << "nothing changes once the answers are in";
    }
}

TEST(QuestionRun, PracticeCompletesLocally)
{
    PendingServer server;
    QuestionRun run(flowOf(Kind::practice, server));
    run.restart(1);
    bool done = false;
    auto finish = [&]() -> QCoro::Task<void> { done = co_await run.complete(); };
    startDetached(finish(), &run, QStringLiteral("complete"));
    EXPECT_TRUE(done) << "nothing to wait for";
    EXPECT_TRUE(run.isFinished());
    EXPECT_EQ(server.completions, 0);
    run.restart(1);
    EXPECT_FALSE(run.isFinished()) << "try again starts a new run";
}

} // namespace

#include "question_run_test.moc"
