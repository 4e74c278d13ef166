// Answers of a running exam survive a crash: the journal on disk, its merge with the server's copy,
// a torn file, another user's file, and a client killed in the middle of an exam.
#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/services/api_service.h"
#include "features/exams/providers/exam_countdown.h"
#include "features/exams/providers/exam_journal.h"
#include "features/exams/screens/exam_take_screen.h"
#include "features/exams/widgets/exam_question_card.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/log_capture.h"
#include "support/signed_in_session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using exam_data::StoredAnswer;
using exam_journal::Entry;

namespace {

vjson::Value js(const char *text) { return vjson::parse(text); }

// A chosen option: no field, a fixed text, and the option's id. Only the id matters to describe().
StoredAnswer choice(qint64 question, qint64 option)
{
    return {vjson::Value(question), nullptr, vjson::Value("opt"), vjson::Value(option)};
}

// A typed answer: the option is null, and a null field pointer becomes a JSON null, which gives
// the bare question id as the key.
StoredAnswer typed(qint64 question, const char *field, const char *text)
{
    return {vjson::Value(question), field ? vjson::Value(field) : vjson::Value(nullptr), vjson::Value(text), nullptr};
}

// Writes the answers as "key=value" in their stored order, so a comparison checks the order as
// well as the content. The value is the chosen option's id or, where that is null, the text.
QString describe(const exam_data::ExamAnswers &answers)
{
    QStringList out;
    for (const QString &key : answers.keys()) {
        const StoredAnswer *a = answers.find(key);
        out.append(
            key + u'='
            + (a->selectedAnswerId.is_null() ? vjson::textForm(a->answerText) : vjson::textForm(a->selectedAnswerId)));
    }
    return out.join(u' ');
}

// Every test gets data and cache folders of its own.
class JournalFolder : public ::testing::Test {
protected:
    // Must run before anything asks for the journal's place, since the standard paths are taken
    // from these variables. A child process started later inherits them and so writes to the same
    // folder as the test.
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    }
    QTemporaryDir home;
};

// The server's answers of an attempt started at t=1000, against the journal's changes.
TEST(ExamJournalMerge, NewerSideWinsPerAnswerAndKeysKeepTheirPlaces)
{
    const vjson::Array server = js(R"([
        {"question_id": 1, "field_id": null, "answer_text": "a", "selected_answer_id": 11},
        {"question_id": 2, "field_id": null, "answer_text": "b", "selected_answer_id": 21},
        {"question_id": 3, "field_id": "x", "answer_text": "3", "selected_answer_id": null},
        {"question_id": 4, "field_id": null, "answer_text": "d", "selected_answer_id": 41,
         "updated_at": "1970-01-01T00:00:05Z"}
    ])")
                                    .as_array();
    struct Case {
        const char *name;
        QList<Entry> journal;
        QString expected;
    };
    // An answer without an updated_at counts as old as the attempt's start, here 1000, so a change
    // to 2 at 2000 wins and one at 500 loses. Answer 4 has its own time, 5 seconds or 5000 ms,
    // which beats 3000 but not 6000. In the last case 3:x is already known to the server and
    // changes in place, while 3:y and 5 are added at the end.
    const QList<Case> cases = {
        {"no journal: the server's copy", {}, "1=11 2=21 3:x=3 4=41"},
        {"changed after the server's copy: the journal's", {{"2", choice(2, 22), 2000}}, "1=11 2=22 3:x=3 4=41"},
        {"changed before the server's copy: the server's", {{"2", choice(2, 22), 500}}, "1=11 2=21 3:x=3 4=41"},
        {"server answer with its own later time wins", {{"4", choice(4, 42), 3000}}, "1=11 2=21 3:x=3 4=41"},
        {"server answer with its own earlier time loses", {{"4", choice(4, 42), 6000}}, "1=11 2=21 3:x=3 4=42"},
        {"keys only the journal holds follow, in its order",
         {{"3:y", typed(3, "y", "2"), 2000}, {"5", typed(5, nullptr, "five"), 2100}, {"3:x", typed(3, "x", "4"), 2200}},
         "1=11 2=21 3:x=4 4=41 3:y=2 5=five"},
    };
    for (const Case &c : cases) {
        QHash<QString, qint64> times;
        const exam_data::ExamAnswers merged = exam_journal::merge(server, 1000, c.journal, &times);
        EXPECT_EQ(describe(merged), c.expected) << c.name;
        for (const Entry &e : c.journal) {
            // The server's copy may have won, so a key need not be in the hash; where it is, it
            // must carry the journal's time.
            if (times.contains(e.key)) {
                EXPECT_EQ(times.value(e.key), e.changedAtMs) << c.name;
            }
        }
    }
}

using ExamJournalFile = JournalFolder;

TEST_F(ExamJournalFile, IdsNeverFormAPathAndAFileIsOnlyItsOwnersAndAttempts)
{
    // An attempt id that looks like a path: it must neither lead out of the journal folder nor
    // appear in the file name as written.
    const QString odd = QStringLiteral("../../etc/passwd");
    const QString path = exam_journal::filePath(7, odd);
    EXPECT_TRUE(path.startsWith(exam_journal::rootDir() + u'/'));
    EXPECT_FALSE(path.contains(QStringLiteral(".."))) << path.toStdString();
    EXPECT_FALSE(path.contains(QStringLiteral("passwd")));

    const QList<Entry> entries = {{"1", choice(1, 11), 10}, {"2:x", typed(2, "x", "7"), 20}};
    ASSERT_TRUE(exam_journal::write(7, odd, entries));
    const std::optional<QList<Entry>> back = exam_journal::read(7, odd);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2);
    EXPECT_EQ((*back)[1].key, QStringLiteral("2:x"));
    EXPECT_EQ(vjson::textForm((*back)[1].answer.answerText), QStringLiteral("7"));
    EXPECT_EQ((*back)[1].changedAtMs, 20);

    // Another user's file placed where this user's would be is still not read.
    QDir().mkpath(exam_journal::userDir(8));
    // QFile::copy creates no folders, hence the mkpath before it. The copy sits at the right place
    // for user 8 and has a valid form, so it can be refused only by what it says about its owner.
    ASSERT_TRUE(QFile::copy(exam_journal::filePath(7, odd), exam_journal::filePath(8, odd)));
    LogCapture log(lcStorage());
    EXPECT_FALSE(exam_journal::read(8, odd));
    EXPECT_FALSE(log.lines().isEmpty());

    // Signing out takes the user's journals and nobody else's.
    exam_journal::removeAllOf(8);
    EXPECT_FALSE(QFile::exists(exam_journal::filePath(8, odd)));
    EXPECT_TRUE(exam_journal::read(7, odd));
}

TEST_F(ExamJournalFile, TornOrDamagedFileGivesACleanStartWithALogLine)
{
    const QString uuid = QStringLiteral("attempt-1");
    QList<Entry> entries;
    for (int i = 0; i < 20; ++i)
        entries.append({QString::number(i), typed(i, nullptr, "some answer text"), 100 + i});
    // Takes the bytes of a correctly written file, so that the torn versions below are real
    // beginnings of one.
    const QByteArray whole = [&] {
        exam_journal::write(1, uuid, entries);
        QFile f(exam_journal::filePath(1, uuid));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Covers a write cut off halfway or after one byte, an empty file, a block of zero bytes,
    // valid JSON that is not an object, and an object for the right user that lacks the rest.
    const QList<QByteArray> damaged = {whole.left(whole.size() / 2), whole.left(1), QByteArray(),
                                       QByteArray(64, '\0'),         "[1,2,3]",     R"({"format":1,"user":1})"};
    for (const QByteArray &bytes : damaged) {
        QFile f(exam_journal::filePath(1, uuid));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // A new capture for every damaged file, so that the count of exactly one line belongs to
        // this read alone.
        LogCapture log(lcStorage());
        EXPECT_FALSE(exam_journal::read(1, uuid)) << bytes.left(40).toStdString();
        EXPECT_EQ(log.lines().size(), 1) << bytes.left(40).toStdString();
    }
    // The next change writes a whole file again.
    ASSERT_TRUE(exam_journal::write(1, uuid, entries));
    EXPECT_EQ(exam_journal::read(1, uuid)->size(), 20);
}

// ---- A client killed in the middle of an exam ---------------------------------------------------

const QString kSeededInProgress = QStringLiteral("5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e01");
// Carries the server's address to the child process. If it is unset, the child test was started by
// itself and is skipped.
constexpr const char *kChildEnv = "VELMORA_EXAM_CRASH_CHILD";

// Signs the seeded student in against the dev server at `origin`, through the session state, so
// that answers are kept as that user's.
std::unique_ptr<SignedInSession> signInStudent(const QString &origin)
{
    auto session = std::make_unique<SignedInSession>(false);
    // The address has to be set before the login, whose request already goes to this server. A
    // refused login gives a null pointer, which the callers check.
    AppConfig::setServerOriginForTesting(origin);
    if (!await(session->auth->login(QStringLiteral("student"), QStringLiteral("student123"))))
        return nullptr;
    return session;
}

std::unique_ptr<ExamTakeScreen> openAttempt(const QString &uuid)
{
    auto screen = std::make_unique<ExamTakeScreen>(uuid);
    screen->resize(900, 700);
    screen->show();
    // Gives null when loading does not end in time. A load that ended with an error still returns
    // the screen, so callers that need the questions check error() too.
    if (!waitUntil([&] { return !screen->isLoading(); }))
        return nullptr;
    // The tests reach the question cards by index, so all of them have to exist before the screen
    // is handed out.
    screen->buildAll();
    return screen;
}

// Run by the test below as a child process: answers the seeded attempt, says so, and waits to be
// killed.
TEST(ExamJournalCrash, DISABLED_ChildAnswersAndWaitsToBeKilled)
{
    const QByteArray origin = qgetenv(kChildEnv);
    if (origin.isEmpty())
        GTEST_SKIP() << "run by KilledClientResumesWithEveryAnswerAndTheServersClock";
    auto session = signInStudent(QString::fromUtf8(origin));
    ASSERT_TRUE(session);
    auto screen = openAttempt(kSeededInProgress);
    ASSERT_TRUE(screen && screen->error().isEmpty());
    // The server holds 101 -> 1011 and 103:x -> "3". Change one, add the rest.
    Q_EMIT screen->card(0)->optionChosen(1); // 101 -> 1012
    Q_EMIT screen->card(1)->optionChosen(1); // 102 -> 1022
    Q_EMIT screen->card(2)->textEdited(QStringLiteral("y"), QStringLiteral("2"));
    Q_EMIT screen->card(3)->textEdited(QString(), QStringLiteral("Because b/a undoes a/b"));
    Q_EMIT screen->card(4)->optionChosen(1); // 105 -> 1052
    // This line tells the parent that the answers have been given. Output to a pipe is buffered,
    // so without the flush the parent would wait for a line still held in this process.
    printf("ANSWERED %lld\n", screen->countdown()->remainingSeconds());
    fflush(stdout);
    // The condition is false throughout, so this only keeps the client alive until it is killed.
    // Getting past it means that no kill came, and the test fails.
    waitUntil([] { return false; }, 60000);
    FAIL() << "not killed";
}

class ExamJournalCrashTest : public JournalFolder {
protected:
    void SetUp() override
    {
        // The folders come first, so that the session, the screens and the child process all use
        // this test's own. The reset then puts the server's seeded data back for each test.
        JournalFolder::SetUp();
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        server.admin(QStringLiteral("reset"));
    }
    DevServer server;
};

TEST_F(ExamJournalCrashTest, KilledClientResumesWithEveryAnswerAndTheServersClock)
{
    QProcess child;
    // Starts from the current environment, which holds the folders set in SetUp. Without them the
    // child would keep its journal elsewhere and there would be nothing to resume from.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildEnv), server.origin());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // The child is this same test program, limited to the one disabled test that plays the client.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ExamJournalCrash.DISABLED_ChildAnswersAndWaitsToBeKilled")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Output may arrive in pieces, so it is gathered until the marker is there and its
            // line is complete. Killing the child earlier could cut it off before it has given all
            // its answers.
            out += child.readAllStandardOutput();
            return out.contains("ANSWERED ") && out.endsWith('\n');
        },
        60000))
        << out.toStdString() << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    // Confirms that the child died by the signal; an ordinary exit would have given it a chance to
    // tidy up and would prove nothing about a crash.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // Nothing reached the server: its copy still holds only the seeded answers.
    const QJsonObject onServer
        = QJsonDocument::fromJson(server.getJson(QStringLiteral("/__admin/exams/attempt/") + kSeededInProgress))
              .object()
              .value(QStringLiteral("attempt"))
              .toObject();
    // The two are 101 with option 1011 and field x of 103; any more would mean that the answers
    // could have come back from the server instead of the journal.
    ASSERT_EQ(onServer.value(QStringLiteral("answers")).toArray().size(), 2);

    auto session = signInStudent(server.origin());
    ASSERT_TRUE(session);
    auto screen = openAttempt(kSeededInProgress);
    ASSERT_TRUE(screen && screen->error().isEmpty());
    // The server's keys come first: 101 keeps its place with the newer option 1012, and 103:x is
    // unchanged. The keys known only to the journal follow in the order the child answered them.
    EXPECT_EQ(describe(screen->answers()),
              QStringLiteral("101=1012 103:x=3 102=1022 103:y=2 104=Because b/a undoes a/b 105=1052"));
    // Six answers but five questions, because both fields of 103 count once.
    EXPECT_EQ(screen->answeredCount(), 5);

    // The clock follows the server's start time, not the restart.
    const QDateTime started
        = QDateTime::fromString(onServer.value(QStringLiteral("started_at")).toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(started.isValid());
    const qint64 expected = 1800 - started.secsTo(QDateTime::currentDateTime());
    // The margin allows for rounding to whole seconds and for the time that passes between reading
    // the clock here and the countdown's last tick.
    EXPECT_LE(screen->countdown()->remainingSeconds(), expected + 1);
    EXPECT_GE(screen->countdown()->remainingSeconds(), expected - 2);

    // Submitting takes the journal away; so would a sign-out.
    const QString journal = exam_journal::filePath(session->auth->user()->id, kSeededInProgress);
    EXPECT_TRUE(QFile::exists(journal));
    // Manual ticks are set first, so that the countdown's own timer cannot step in between. The
    // clock then jumps far past the deadline: the first tick shows zero and the second one
    // expires, which submits the exam. Half the largest value leaves room for sums with it.
    screen->countdown()->setManualTicks(true);
    screen->countdown()->setClock([] { return std::numeric_limits<qint64>::max() / 2; });
    screen->countdown()->tick();
    screen->countdown()->tick();
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(journal); }));
    const QJsonArray sent
        = QJsonDocument::fromJson(server.getJson(QStringLiteral("/__admin/exams/attempt/") + kSeededInProgress))
              .object()
              .value(QStringLiteral("attempt"))
              .toObject()
              .value(QStringLiteral("answers"))
              .toArray();
    // All six answers must reach the server, including those that were restored from the journal
    // and not touched again.
    EXPECT_EQ(sent.size(), 6);
}

// A session the server refuses in the middle of an exam is not the student leaving: the answers
// kept on disk wait for the same student's next sign-in, and go when another user signs in.
TEST_F(ExamJournalCrashTest, ARefusedSessionKeepsTheJournalForTheSameStudentOnly)
{
    auto session = signInStudent(server.origin());
    ASSERT_TRUE(session);
    const qint64 student = session->auth->user()->id;
    const QString journal = exam_journal::filePath(student, kSeededInProgress);
    {
        auto screen = openAttempt(kSeededInProgress);
        ASSERT_TRUE(screen);
        // The screen is destroyed at the end of this block, so the check after it also shows that
        // closing an exam keeps the journal.
        Q_EMIT screen->card(1)->optionChosen(1); // 102 -> 1022, on this computer only
    }
    ASSERT_TRUE(QFile::exists(journal));

    // Dropping the sessions on the server changes nothing in the client by itself. It takes a
    // refused request to end the session, so one is sent and must throw. The sign-out is then
    // awaited before the message is checked.
    const auto refuseTheSession = [&] {
        ASSERT_EQ(server.admin(QStringLiteral("drop-sessions")), 200);
        EXPECT_THROW(await(apiService().get(AppConfig::coursesUrl())), ApiException);
        ASSERT_TRUE(waitUntil([&] { return !session->auth->isSignedIn(); }));
        EXPECT_EQ(session->auth->error().value_or(QString()),
                  QStringLiteral("Your session has ended. Please sign in again."));
    };
    refuseTheSession();
    EXPECT_TRUE(QFile::exists(journal));

    ASSERT_TRUE(await(session->auth->login(QStringLiteral("student"), QStringLiteral("student123"))));
    {
        auto screen = openAttempt(kSeededInProgress);
        ASSERT_TRUE(screen && screen->error().isEmpty());
        // The first two answers are the server's seeded ones; 102 was never sent and can come only
        // from the journal.
        EXPECT_EQ(describe(screen->answers()), QStringLiteral("101=1011 103:x=3 102=1022"));
    }

    refuseTheSession();
    // A different user's sign-in is what removes the files. The whole folder of the student must
    // go, not just the journal of this attempt.
    ASSERT_TRUE(await(session->auth->login(QStringLiteral("parent"), QStringLiteral("parent123"))));
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_FALSE(QDir(exam_journal::userDir(student)).exists());
}

TEST_F(ExamJournalCrashTest, SignOutTakesTheJournalAway)
{
    auto session = signInStudent(server.origin());
    ASSERT_TRUE(session);
    const qint64 user = session->auth->user()->id;
    {
        auto screen = openAttempt(kSeededInProgress);
        ASSERT_TRUE(screen);
        Q_EMIT screen->card(1)->optionChosen(0);
    }
    // Reading the journal, not just finding a file, shows that there was a valid one to lose.
    EXPECT_TRUE(exam_journal::read(user, kSeededInProgress));
    // The logout is awaited because the check below needs its clean-up to be finished. Unlike a
    // refused session, this is the user's own choice to leave, so the journal goes at once.
    await(session->auth->logout());
    EXPECT_FALSE(QFile::exists(exam_journal::filePath(user, kSeededInProgress)));
}

} // namespace
