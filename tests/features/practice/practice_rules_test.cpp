// The rules of the practice test, the weak-topic review and the tutor's text, as tables.
#include "core/localization/app_localizations.h"
#include "core/models/practice_question.h"
#include "features/practice/screens/tests_screen.h"
#include "features/practice/widgets/weak_nodes_review.h"
#include "features/tutor/widgets/tutor_text.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Feeds literal inputs to the functions behind the practice and tutor screens and compares the
// results with expected values, with no server involved. JSON literals pass through this helper
// into the readers, so malformed shapes are as easy to try as good ones; the tests fix where a
// reader falls back to a default, where it reports nothing to show and where it throws. The
// weak-topic test also switches the application's language, which is shared state, and sets it
// back to English before it ends.
vjson::Value json(const char *text) { return vjson::parse(text); }

TEST(PracticeRules, ScoreRoundsHalvesAwayFromZeroOverTheQuestionsLoaded)
{
    // The scores 53, 60, 67 and 80 bracket the wording: "good" begins above 53 and no later than
    // 60, "excellent" above 67 and no later than 80. The 1 of 8 row tells the rounding rules
    // apart, since rounding 12.5 to the even neighbour would give 12. A total of 0 must give 0 and
    // not divide.
    const struct {
        int correct, total, score;
        practice::Wording wording;
    } rows[] = {
        {12, 15, 80, practice::Wording::excellent},     {9, 15, 60, practice::Wording::good},
        {8, 15, 53, practice::Wording::keepPracticing}, {2, 3, 67, practice::Wording::good},
        {1, 8, 13, practice::Wording::keepPracticing}, // 12.5
        {7, 8, 88, practice::Wording::excellent}, // 87.5
        {0, 0, 0, practice::Wording::keepPracticing},   {15, 15, 100, practice::Wording::excellent},
    };
    for (const auto &r : rows) {
        const int score = practice::scorePercent(r.correct, r.total);
        EXPECT_EQ(score, r.score) << r.correct << "/" << r.total;
        EXPECT_EQ(practice::wordingFor(score), r.wording) << r.correct << "/" << r.total;
    }
}

TEST(PracticeRules, WrongQuestionIdsKeepOnlyThoseThatReadAsIntegers)
{
    // The last field says whether the answer was right, so 303 is left out although its id is
    // good. The text "302" counts as an integer, while 3.0, null, a list and "abc" do not; the
    // order of the results is kept.
    const QList<practice::Result> results = {
        {json("301"), json("1"), false},    {json("\"302\""), json("null"), false},
        {json("303"), json("2"), true},     {json("\"abc\""), json("null"), false},
        {json("3.0"), json("null"), false}, {json("null"), json("null"), false},
        {json("[1]"), json("null"), false}, {json("-7"), json("null"), false},
    };
    EXPECT_EQ(practice::wrongQuestionIds(results), (QList<qint64>{301, 302, -7}));
}

TEST(PracticeRules, QuestionsOfAnyShapeReadWithTheirDefaults)
{
    const practice::LoadedTest test
        = practice::readLoad(json(R"({"success": true, "data": {"session_uuid": 77, "questions": [
        {"question_id": "q-1", "question_text": "Solve $x^2 = 4$", "answers": "not a list", "hints": null},
        {"question_id": {"a": 1}, "question_type": "numeric", "answers": null},
        {"question_text": 42, "question_type": null, "answers": [{"answer_id": 5}, 7, {"answer_text": null, "explanation": "e"}]},
        "not an object",
        {"question_type": "open_ended"}
    ]}})"));
    ASSERT_FALSE(test.noTests);
    // The bare string in the list still takes a place as a blank question, so five entries give
    // five questions.
    ASSERT_EQ(test.questions.size(), 5);
    EXPECT_EQ(test.sessionUuid, QStringLiteral("77"));
    const practice::Question &first = test.questions.at(0);
    EXPECT_TRUE(first.answers.isEmpty());
    // A question without a type is read as multiple choice.
    EXPECT_EQ(first.displayType(), QStringLiteral("multiple_choice"));
    EXPECT_FALSE(first.isTextInput());
    // Taking the last three path segments keeps the check independent of the server's origin.
    EXPECT_EQ(practice::answerAddress(first.questionId).section(u'/', -3), QStringLiteral("questions/q-1/answer"));
    EXPECT_TRUE(test.questions.at(1).isTextInput());
    // Any id type stays inside one path segment.
    EXPECT_EQ(practice::answerAddress(test.questions.at(1).questionId).section(u'/', -3, -3),
              QStringLiteral("questions"));
    const practice::Question &third = test.questions.at(2);
    EXPECT_EQ(third.text, QStringLiteral("42"));
    // An option with no text, one that is not an object and one with null text all stay in the
    // list, so option indexes keep matching the server's list.
    ASSERT_EQ(third.answers.size(), 3);
    EXPECT_EQ(third.answers.at(0).text, QString());
    EXPECT_EQ(third.answers.at(1).text, QString());
    EXPECT_EQ(third.answers.at(2).explanation, QStringLiteral("e"));
    EXPECT_TRUE(test.questions.at(3).text.isEmpty());
    EXPECT_TRUE(test.questions.at(4).isTextInput());

    // There is a test to take when success is the boolean true and the list has an entry; the text
    // "true" does not count. A single empty object is enough, as it reads as a blank question.
    const struct {
        const char *answer;
        bool noTests;
    } loads[] = {
        {R"({"success": true, "data": {"questions": []}})", true},
        {R"({"success": true, "data": {"questions": null}})", true},
        {R"({"success": "true", "data": {"questions": [{}]}})", true},
        {R"({"success": true, "data": null})", true},
        {R"({"success": true})", true},
        {R"([1, 2])", true},
        {R"({"success": true, "data": {"questions": [{}]}})", false},
    };
    for (const auto &l : loads)
        EXPECT_EQ(practice::readLoad(json(l.answer)).noTests, l.noTests) << l.answer;
    // A null list means no tests, but an object in its place is a broken answer and throws.
    EXPECT_THROW(practice::readLoad(json(R"({"success": true, "data": {"questions": {"a": 1}}})")), vjson::JsonError);
}

TEST(PracticeRules, VerdictTakesTheChosenExplanationOnlyWhenTheServerGivesNone)
{
    // Null and empty differ for the explanation: null falls back to "from the option", while an
    // empty text from the server is kept as it is. A correctness of 1 is not the boolean true, so
    // it reads as wrong.
    practice::AnswerOption chosen{json("1"), QStringLiteral("A"), QStringLiteral("from the option")};
    const struct {
        const char *answer;
        bool refused, correct;
        const char *explanation, *correctAnswer;
    } rows[] = {
        {R"({"success": true, "data": {"is_correct": true, "explanation": "why", "correct_answer": "A"}})", false, true,
         "why", "A"},
        {R"({"success": true, "data": {"is_correct": 1, "explanation": null}})", false, false, "from the option", ""},
        {R"({"success": true, "data": {"is_correct": false, "explanation": ""}})", false, false, "", ""},
        {R"({"success": false, "data": {"is_correct": true}})", true, false, "", ""},
        {R"({"success": true, "data": null})", true, false, "", ""},
    };
    for (const auto &r : rows) {
        const auto v = practice::readVerdict(json(r.answer), &chosen);
        // No value means the answer was refused. That happens for success false even when
        // is_correct is true beside it, and for null data.
        ASSERT_EQ(!v, r.refused) << r.answer;
        if (!v)
            continue;
        EXPECT_EQ(v->isCorrect, r.correct) << r.answer;
        EXPECT_EQ(v->explanation, QString::fromUtf8(r.explanation)) << r.answer;
        EXPECT_EQ(v->correctAnswer, QString::fromUtf8(r.correctAnswer)) << r.answer;
    }
}

TEST(PracticeRules, TypeLabelsReadAsTheTypeItself)
{
    // "matching" is tried as well, beyond the five types the dev server test meets.
    for (const char *type : {"multiple_choice", "true_false", "numeric", "fill_blank", "open_ended", "matching"})
        EXPECT_EQ(TestsScreen::questionTypeLabel(QString::fromLatin1(type)), QString::fromLatin1(type));
}

TEST(WeakNodes, EntriesTitlesSubtitlesAndLinks)
{
    // The fallback title "Topic" and the word "Grade" depend on the current language, so it is
    // fixed before parsing.
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    const QList<weak_nodes::Entry> entries = weak_nodes::parse(json(R"({"success": true, "data": {"weak_nodes": [
        {"node_id": 42, "title": "Fractions", "category": "Algebra", "grade_level": 7},
        {"node_id": "43", "category": "", "grade_level": 7},
        {"node_id": "abc", "title": "Letters"},
        {"title": 5, "category": "Geometry", "grade_level": null},
        7
    ]}})"));
    // Stops the test here if the count is off, since the loop below indexes five entries.
    ASSERT_EQ(entries.size(), 5);
    // The bullet stands between category and grade when both are present: an empty category leaves
    // "Grade 7" alone, and a null grade leaves "Geometry". The id "43" is read as a number, "abc"
    // gives none, and the bare 7 becomes an entry made of defaults.
    const struct {
        const char *title, *subtitle;
        std::optional<qint64> nodeId;
    } rows[] = {
        {"Fractions", "Algebra \u2022 Grade 7", 42},
        {"Topic", "Grade 7", 43},
        {"Letters", "", std::nullopt},
        {"5", "Geometry", std::nullopt},
        {"Topic", "", std::nullopt},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entries.at(i).title, QString::fromUtf8(rows[i].title)) << i;
        EXPECT_EQ(entries.at(i).subtitle, QString::fromUtf8(rows[i].subtitle)) << i;
        EXPECT_EQ(entries.at(i).nodeId, rows[i].nodeId) << i;
    }
    AppLocalizations::setCurrentLanguage(QStringLiteral("ru"));
    // The default title is put in while parsing, in the language current at that moment. The reply
    // has no success field, so the parser does not ask for one.
    EXPECT_NE(weak_nodes::parse(json(R"({"data": {"weak_nodes": [{}]}})")).at(0).title, QStringLiteral("Topic"));
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));

    // An absent or null list means no weak topics, while a list of the wrong type or a reply that
    // is not an object throws.
    EXPECT_TRUE(weak_nodes::parse(json(R"({"success": true})")).isEmpty());
    EXPECT_TRUE(weak_nodes::parse(json(R"({"data": {"weak_nodes": null}})")).isEmpty());
    EXPECT_THROW(weak_nodes::parse(json(R"({"data": {"weak_nodes": {"a": 1}}})")), vjson::JsonError);
    EXPECT_THROW(weak_nodes::parse(json(R"("text")")), vjson::JsonError);
}

TEST(TutorText, AnswersBecomePlainLines)
{
    // A lower-case br becomes a line break, with or without spaces and slash, and other tags
    // vanish. A tag needs a closing ">" and at least one character inside, so "2 < 3" and "<>"
    // survive.
    const struct {
        const char *in, *out;
    } rows[] = {
        {"Line one<br>Line two<br/>**Bold** <b>x</b>", "Line one\nLine two\nBold x"},
        {"a<br   />b<BR>c", "a\nbc"}, // case-sensitive: a capital tag is removed like any other
        {"<p>Almost</p> $x^2$ and \\(\\alpha\\)", "Almost x\u00b2 and \u03b1"},
        {"unbalanced <b tag and 2 < 3", "unbalanced <b tag and 2 < 3"},
        {"empty <> stays, <i>tags</i> go", "empty <> stays, tags go"},
        {"", ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(tutor_text::formatAiText(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}

TEST(TutorText, AHugeAnswerWithStrayTagsIsRewrittenInLinearTime)
{
    // The pattern runs from the first "<" over the whole run and the "b" up to the first ">", so
    // about a million characters go as one tag. The closing tag goes next and "x" is left.
    const QString huge = QString(1 << 20, u'<') + QStringLiteral("<b>x</b>");
    QElapsedTimer timer;
    timer.start();
    const QString out = tutor_text::formatAiText(huge);
    // Quadratic matching of "<[^>]+>" would take minutes; one pass takes milliseconds.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(out, QStringLiteral("x"));
    // With no ">" anywhere nothing is a tag, so the text comes back unchanged.
    const QString noClose = QString(1 << 20, u'<');
    EXPECT_EQ(tutor_text::formatAiText(noClose), noClose);
}

TEST(TutorText, TypingDotsFollowTheTriangleRule)
{
    // The values fit 0.3 + 0.7 * (1 - |2p - 1|), where p is the fraction of t + 0.2 * dot. For t
    // 0.9 and dot 2 the sum is 1.3, so p is 0.3, the bracket 0.6 and the opacity 0.72. At t 1.0
    // the cycle is back at its start value.
    const struct {
        qreal t;
        int dot;
        qreal opacity;
    } rows[] = {
        {0.0, 0, 0.3},  {0.25, 0, 0.65}, {0.5, 0, 1.0},  {0.75, 0, 0.65},
        {0.0, 1, 0.58}, {0.0, 2, 0.86},  {0.9, 2, 0.72}, {1.0, 0, 0.3},
    };
    // Compared with a tolerance because values such as 0.58 have no exact binary form.
    for (const auto &r : rows)
        EXPECT_NEAR(tutor_text::typingDotOpacity(r.t, r.dot), r.opacity, 1e-9) << r.t << " dot " << r.dot;
}

} // namespace
