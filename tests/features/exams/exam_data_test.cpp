// The exam rules on their own: clock texts, answer keys, the remaining time, the answered count,
// the attempt card table, and the countdown on a fake clock.
#include "features/exams/providers/exam_countdown.h"
#include "features/exams/providers/exam_data.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace exam_data;

namespace {
vjson::Object obj(std::string_view json) { return vjson::parse(json).as_object(); }
} // namespace

// Minutes are not carried into hours: 3725 seconds are 62 minutes and 5 seconds, so "62:05". A
// negative time reads as zero. The clock is urgent below two minutes, so 119 is urgent and 120 is
// not.
TEST(ExamData, ClockTexts)
{
    const struct {
        qint64 seconds;
        const char *text;
        bool urgent;
    } rows[] = {{0, "00:00", true},     {59, "00:59", true},    {119, "01:59", true}, {120, "02:00", false},
                {1200, "20:00", false}, {3725, "62:05", false}, {-3, "00:00", true}};
    for (const auto &r : rows) {
        EXPECT_EQ(clockText(r.seconds), QString::fromLatin1(r.text)) << r.seconds;
        EXPECT_EQ(clockIsUrgent(r.seconds), r.urgent) << r.seconds;
    }
}

// A key is the question's id, followed by a colon and the field's id if there is one. An absent
// field, a null and an empty text all give the bare question id. Ids sent as numbers or as texts
// give the same key, so answers still match when the server changes between the two forms.
TEST(ExamData, AnswerKeys)
{
    const struct {
        const char *question;
        const char *field; // JSON, or nullptr for absent
        const char *key;
    } rows[] = {{"42", nullptr, "42"}, {"42", "null", "42"},      {"42", "\"x1\"", "42:x1"},
                {"42", "\"\"", "42"},  {"\"7\"", "\"b\"", "7:b"}, {"7", "3", "7:3"}};
    for (const auto &r : rows) {
        const vjson::Value q = vjson::parse(r.question);
        // This local keeps the parsed field alive while answerKey reads it through the pointer; a
        // null pointer stands for a missing member, which is a different input from a JSON null.
        const vjson::Value f = r.field ? vjson::parse(r.field) : vjson::Value();
        EXPECT_EQ(answerKey(q, r.field ? &f : nullptr), QString::fromLatin1(r.key))
            << r.question << " " << (r.field ? r.field : "-");
    }
}

TEST(ExamData, RemainingTimeIsClampedAndSurvivesBadInput)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-05T12:00:00Z"), Qt::ISODate);
    // The result is the limit less the time since the start, kept between 0 and the limit: 1800 -
    // 600 = 1200, while a start in the future gives the full 1800. A start that is missing or
    // unreadable also gives the full limit. The limit may be a text of digits, as "1800" with 30
    // seconds gone gives 1770, but one that is no whole number, such as "abc" or 12.5, gives 0.
    const struct {
        const char *attempt;
        qint64 remaining;
    } rows[] = {
        {R"({"time_limit_seconds": 1800, "started_at": "2025-03-05T11:50:00Z"})", 1200},
        {R"({"time_limit_seconds": 1800, "started_at": "2025-03-05T12:10:00Z"})", 1800}, // in the future
        {R"({"time_limit_seconds": 1800, "started_at": "yesterday"})", 1800},
        {R"({"time_limit_seconds": 1800})", 1800},
        {R"({"time_limit_seconds": 1800, "started_at": "2025-03-05T10:00:00Z"})", 0}, // long past
        {R"({"time_limit_seconds": "1800", "started_at": "2025-03-05T11:59:30Z"})", 1770},
        {R"({"time_limit_seconds": "abc", "started_at": "2025-03-05T11:59:30Z"})", 0},
        {R"({"time_limit_seconds": -60})", 0},
        {R"({"time_limit_seconds": 1000000000000, "started_at": "2025-03-05T11:59:00Z"})", 999999999940},
        {R"({"time_limit_seconds": 12.5})", 0},
        {R"({"time_limit_seconds": 60, "started_at": 5})", 60},
    };
    for (const auto &r : rows)
        EXPECT_EQ(remainingSeconds(obj(r.attempt), now), r.remaining) << r.attempt;
}

TEST(ExamData, AnsweredCountAndSubmissionOrder)
{
    ExamAnswers answers;
    // The last element is not an object and is skipped, so three answers are restored. The one for
    // question 99 stays stored although the exam has no such question.
    answers.restore(vjson::parse(R"([
        {"question_id": 7, "field_id": null, "answer_text": "x", "selected_answer_id": 70},
        {"question_id": 8, "field_id": "a", "answer_text": "   ", "selected_answer_id": null},
        {"question_id": 99, "field_id": null, "answer_text": "stale", "selected_answer_id": null},
        "not an object"
    ])")
                        .as_array());
    // The set holds question ids, not answer keys, so that several fields of one question can be
    // counted as one.
    const QSet<QString> exam{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
    EXPECT_EQ(answers.answeredCount(&exam), 1); // spaces do not count; question 99 is not in the exam
    // Without a set of questions the stale answer counts too: questions 7 and 99, but not the
    // blank answer of 8.
    EXPECT_EQ(answers.answeredCount(), 2);

    // A second field of question 8 makes it count once; re-answering 7 keeps its place.
    answers.put(QStringLiteral("8:b"), {vjson::Value(8), vjson::Value("b"), vjson::Value("2"), nullptr});
    answers.put(QStringLiteral("7"), {vjson::Value(7), nullptr, vjson::Value("y"), vjson::Value(71)});
    answers.put(QStringLiteral("9"), {vjson::Value(9), nullptr, vjson::Value("z"), vjson::Value(90)});
    // Questions 7, 8 and 9 count. Question 8 does so through its field b, although field a still
    // holds only spaces.
    EXPECT_EQ(answers.answeredCount(&exam), 3);
    // Answers are sent in the order their keys were first stored. Putting key 7 again replaces its
    // content in the first place, and new keys go to the end. Blank and stale answers are sent as
    // well; they are left out of the count only.
    EXPECT_EQ(vjson::serialize(answers.toJson()),
              R"([{"question_id":7,"field_id":null,"answer_text":"y","selected_answer_id":71},)"
              R"({"question_id":8,"field_id":"a","answer_text":"   ","selected_answer_id":null},)"
              R"({"question_id":99,"field_id":null,"answer_text":"stale","selected_answer_id":null},)"
              R"({"question_id":8,"field_id":"b","answer_text":"2","selected_answer_id":null},)"
              R"({"question_id":9,"field_id":null,"answer_text":"z","selected_answer_id":90}])");
}

TEST(ExamData, QuestionRecordsAndStoredAnswers)
{
    // The area follows from the type and the answers. A custom_template with entries gives fields,
    // and without entries a free text. An open question is free text even if it lists an answer.
    // The question without a type and the true_false one are choices, the latter even with an
    // empty list.
    const struct {
        const char *question;
        AnswerArea area;
        const char *key;
        const char *options; // "id=text;..." for choice questions
        const char *fields; // "id>key;..." for template questions
    } rows[] = {
        {R"({"question_id": 7, "question_text": "2+2?", "answers": [{"answer_id": 70, "answer_text": "4"},
             {"answer_id": "71", "answer_text": "5"}, {"answer_text": "no id"}, 3]})",
         AnswerArea::choice, "7", "70=4;71=5;-1=no id;-1=", ""},
        {R"({"question_id": 8, "question_type": "true_false", "answers": []})", AnswerArea::choice, "8", "", ""},
        {R"({"question_id": 9, "question_type": "custom_template", "answers": [{"field_id": "a"}, {"field_id": 2},
             {"field_id": null}, {}]})",
         AnswerArea::fields, "9", "", "a>9:a;2>9:2;>9;>9"}, // a null field id reads as none
        {R"({"question_type": "custom_template", "answers": [{"field_id": "a"}, {}]})", AnswerArea::fields, "null", "",
         "a>a;>"},
        {R"({"question_id": "10", "question_type": "custom_template", "answers": []})", AnswerArea::freeText, "10", "",
         ""},
        {R"({"question_id": 11, "question_type": "open", "answers": [{"answer_id": 1}]})", AnswerArea::freeText, "11",
         "", ""},
    };
    // Options are kept in their places even when damaged: an entry without an id gets -1, and the
    // bare 3 becomes an option with -1 and no text. The id "71" is read as a number. A field
    // without an id shares the question's own key, as ">9" shows. A question without an id has the
    // key "null", and its fields are then keyed by the field id alone.
    for (const auto &r : rows) {
        const ExamQuestion q = readExamQuestion(obj(r.question));
        EXPECT_EQ(q.area, r.area) << r.question;
        EXPECT_EQ(q.answerKey, QString::fromLatin1(r.key)) << r.question;
        QStringList options, fields;
        for (const ExamQuestion::Option &o : q.options)
            options << QString::number(o.answerId) + u'=' + o.text;
        for (const ExamQuestion::Field &f : q.fields)
            fields << f.id + u'>' + f.answerKey;
        EXPECT_EQ(options.join(u';'), QString::fromLatin1(r.options)) << r.question;
        EXPECT_EQ(fields.join(u';'), QString::fromLatin1(r.fields)) << r.question;
    }
    EXPECT_EQ(readExamQuestion(obj(R"({"question_text": "Why?"})")).text, QStringLiteral("Why?"));

    ExamAnswers answers;
    answers.restore(vjson::parse(R"([
        {"question_id": 7, "field_id": null, "answer_text": null, "selected_answer_id": "71"},
        {"question_id": 9, "field_id": "a", "answer_text": "", "selected_answer_id": null},
        {"question_id": 11, "field_id": null, "answer_text": 5, "selected_answer_id": "x"}
    ])")
                        .as_array());
    // The stored id was the text "71"; it must come back as a number to match the options, whose
    // ids are numbers.
    EXPECT_EQ(answers.chosenAnswerId(QStringLiteral("7")), 71);
    EXPECT_FALSE(answers.typedText(QStringLiteral("7")));
    // An emptied field is still a typed text, only an empty one; this differs from key 7, where a
    // null text means that nothing was typed.
    EXPECT_EQ(answers.typedText(QStringLiteral("9:a")), QString());
    EXPECT_FALSE(answers.chosenAnswerId(QStringLiteral("9:a")));
    EXPECT_FALSE(answers.typedText(QStringLiteral("11"))); // a number is not a typed text
    EXPECT_FALSE(answers.chosenAnswerId(QStringLiteral("11")));
    EXPECT_FALSE(answers.chosenAnswerId(QStringLiteral("12")));
}

TEST(ExamData, AttemptCards)
{
    // Only an attempt in progress opens the exam. A graded one shows course, correct/total and
    // rounded percent, so 79.5 reads 80%. Missing counts become question marks and an unusable
    // percent leaves its place empty. The flag passed must be true or 1: the text "true" makes the
    // attempt a failed one. Both submitted and grading are pending.
    const struct {
        const char *attempt;
        AttemptKind kind;
        const char *subtitle;
        bool opensExam;
    } rows[] = {
        {R"({"attempt_uuid": "a", "status": "in_progress", "course_name": "Algebra"})", AttemptKind::inProgress,
         "Algebra · in progress", true},
        {R"({"attempt_uuid": "a", "status": "graded", "passed": 1, "correct_count": 8, "total_questions": 10,
             "score_percent": 79.5, "course_name": "Algebra"})",
         AttemptKind::passed, "Algebra · 8/10 · 80%", false},
        {R"({"attempt_uuid": "a", "status": "graded", "passed": "true", "correct_count": 3, "total_questions": 10,
             "score_percent": "30.4"})",
         AttemptKind::failed, " · 3/10 · 30%", false},
        {R"({"attempt_uuid": "a", "status": "graded", "passed": false, "correct_count": 3, "total_questions": 10})",
         AttemptKind::failed, " · 3/10 · ", false},
        {R"({"attempt_uuid": "a", "status": "graded", "passed": true, "score_percent": "n/a"})", AttemptKind::passed,
         " · ?/? · ", false},
        {R"({"attempt_uuid": "a", "status": "submitted", "course_name": "Geo"})", AttemptKind::pending,
         "Geo · grading…", false},
        {R"({"status": "grading"})", AttemptKind::pending, " · grading…", false},
    };
    for (const auto &r : rows) {
        const AttemptCardInfo info
            = attemptCard(obj(r.attempt), QStringLiteral("in progress"), QStringLiteral("grading…"));
        EXPECT_EQ(info.kind, r.kind) << r.attempt;
        EXPECT_EQ(info.subtitle, QString::fromUtf8(r.subtitle)) << r.attempt;
        EXPECT_EQ(info.opensExam, r.opensExam) << r.attempt;
    }
    // Without a title the card says "Exam", and without an attempt_uuid the uuid is empty.
    EXPECT_EQ(attemptCard(obj(R"({"status": "graded"})"), {}, {}).title, QStringLiteral("Exam"));
    EXPECT_TRUE(attemptCard(obj(R"({"status": "graded"})"), {}, {}).uuid.isEmpty());
}

TEST(ExamData, ListsFailOnAnEntryThatIsNotARecord)
{
    // A list read into records: a good one reads with its defaults, an element that is not an object
    // fails the whole list (and names its place) instead of silently going missing.
    const vjson::Array good = vjson::parse(R"([{"exam_id": "12", "title": "Final"}, {}])").as_array();
    // The id "12" arrives as a text and is read as the number 12. The second entry is an empty
    // object and consists of defaults alone.
    const QList<ExamEntry> exams = readExamEntries(good);
    ASSERT_EQ(exams.size(), 2);
    EXPECT_EQ(exams[0].examId, 12);
    EXPECT_EQ(exams[1].myAttempts, QStringLiteral("0"));
    EXPECT_EQ(readAttempts(good).size(), 2);
    const vjson::Array bad = vjson::parse(R"([{}, 3])").as_array();
    // The unary plus turns each lambda into a plain function pointer. The two lambdas have
    // different types, and a braced list in a range-for needs a single one.
    for (auto read : {+[](const vjson::Array &l) { (void)readExamEntries(l); },
                      +[](const vjson::Array &l) { (void)readAttempts(l); }}) {
        try {
            read(bad);
            ADD_FAILURE() << "a list with a number in it was read";
        } catch (const vjson::JsonError &e) {
            // Places are counted from one, so the 3 after the empty object is entry 2.
            EXPECT_NE(std::string(e.what()).find(" 2 must be a map"), std::string::npos) << e.what();
        }
    }
}

// roundedPercent takes a number or a text holding one and rounds halves away from zero: 66.5 gives
// 67 and -2.5 gives -3. Other values, including true, give 0, and 1e300 stops at a bound that fits
// into qint64. isTrueOrOne accepts exactly the boolean and the number, not the text "true".
TEST(ExamData, NumbersAndFlags)
{
    const struct {
        const char *json;
        qint64 rounded;
        bool trueOrOne;
    } rows[] = {{"66.5", 67, false},    {"\"66.5\"", 67, false}, {"null", 0, false},
                {"\"abc\"", 0, false},  {"1", 1, true},          {"true", 0, true},
                {"\"true\"", 0, false}, {"-2.5", -3, false},     {"1e300", 9000000000000000000, false}};
    for (const auto &r : rows) {
        const vjson::Value v = vjson::parse(r.json);
        EXPECT_EQ(roundedPercent(&v), r.rounded) << r.json;
        EXPECT_EQ(isTrueOrOne(&v), r.trueOrOne) << r.json;
    }
    EXPECT_EQ(examId(obj(R"({"exam_id": "12"})")), 12);
    EXPECT_EQ(examId(obj(R"({"exam_id": "twelve"})")), 0);
    EXPECT_EQ(examId(obj(R"({})")), 0);
    // Only the first entry has a usable text; the empty text, the empty object and the number add
    // nothing to the result, not even a separator.
    EXPECT_EQ(studentAnswerText(obj(R"({"student_answers": [{"answer_text": "x = 2"}, {"answer_text": ""}, {}, 3]})")),
              QStringLiteral("x = 2"));
    EXPECT_TRUE(isBeingGraded(obj(R"({"status": "grading"})")));
    EXPECT_TRUE(isBeingGraded(obj(R"({"status": "submitted"})")));
    EXPECT_FALSE(isBeingGraded(obj(R"({"status": "graded"})")));
    // An object where a list belongs must raise an error here instead of reading as an empty list.
    EXPECT_THROW(arrayAt(obj(R"({"items": {}})"), "items", true), vjson::JsonError);
}

TEST(ExamCountdown, StepsFromTheDeadlineAndExpiresOnce)
{
    qint64 now = 1000;
    ExamCountdown c;
    // The countdown reads its time in milliseconds from this variable and is ticked by hand, so
    // the test needs no waiting and each step is exact.
    c.setClock([&] { return now; });
    c.setManualTicks(true);
    QSignalSpy expired(&c, &ExamCountdown::expired);
    c.start(5);
    // On time, a few milliseconds early or late: exactly one second per tick.
    for (qint64 jitter : {0, -4, 7, 2}) {
        const qint64 before = c.remainingSeconds();
        now += 1000 + jitter;
        c.tick();
        EXPECT_EQ(c.remainingSeconds(), before - 1) << jitter;
    }
    EXPECT_EQ(c.remainingSeconds(), 1);
    // A tick that comes very late (the machine slept) jumps to what the deadline says.
    now += 30000;
    c.tick();
    EXPECT_EQ(c.remainingSeconds(), 0);
    EXPECT_EQ(expired.count(), 0); // zero is shown first
    // The tick after the one that showed zero reports the end and stops the countdown. A further
    // tick on the stopped countdown must not report it again, or an exam could be submitted twice.
    c.tick();
    EXPECT_EQ(expired.count(), 1);
    EXPECT_FALSE(c.isRunning());
    c.tick();
    EXPECT_EQ(expired.count(), 1);

    // A delayed tick in the middle never loses track of the deadline.
    now = 0;
    // Starting again replaces the old deadline, even with the clock set back to 0. At 10500 there
    // are 589500 milliseconds left, which round up to 590.
    c.start(600);
    now = 10'500;
    c.tick();
    EXPECT_EQ(c.remainingSeconds(), 590);
    // A limit far too large for milliseconds does not overflow.
    c.start(std::numeric_limits<qint64>::max());
    now += 1000;
    c.tick();
    EXPECT_GT(c.remainingSeconds(), 0);
}
