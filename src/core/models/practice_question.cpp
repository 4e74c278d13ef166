/*
 * Reads a practice test and the verdict on an answer from the server's JSON, then works out the
 * score and which questions were missed. Most fields are read leniently: a missing value or one of
 * the wrong type becomes empty text or an empty object, so a flawed question still loads. Question
 * ids stay raw JSON values until they are needed, as text for the answer's address or as integers
 * for the list of wrong questions.
 */
#include "core/models/practice_question.h"

#include "core/config/app_config.h"
#include "core/models/topic_link_text.h"

#include <cmath>

namespace practice {

namespace {
const vjson::Object &asObject(const vjson::Value &value)
{
    // Static because the function returns a reference, which must stay valid after the call.
    // Lookups in it find nothing, so a value of the wrong type reads like an object without keys.
    static const vjson::Object empty;
    return value.is_object() ? value.get_object() : empty;
}
} // namespace

bool Question::isTextInput() const { return type == u"numeric" || type == u"fill_blank" || type == u"open_ended"; }

QString lenientText(const vjson::Value *value)
{
    if (!value || value->is_null())
        return {};
    if (const auto *s = value->if_string())
        return vjson::toQString(*s);
    return vjson::textForm(*value);
}

Question readQuestion(const vjson::Value &value)
{
    const vjson::Object &o = asObject(value);
    Question q;
    if (const vjson::Value *id = vjson::find(o, "question_id"))
        q.questionId = *id;
    q.text = lenientText(vjson::find(o, "question_text"));
    q.type = lenientText(vjson::find(o, "question_type"));
    q.hints = lenientText(vjson::find(o, "hints"));
    // Anything but an array leaves the question without options. An element that is not an object
    // still adds an empty option, so positions match the server's list.
    if (const vjson::Value *answers = vjson::find(o, "answers"); answers && answers->is_array()) {
        for (const vjson::Value &a : answers->get_array()) {
            const vjson::Object &ao = asObject(a);
            AnswerOption option;
            if (const vjson::Value *id = vjson::find(ao, "answer_id"))
                option.answerId = *id;
            option.text = lenientText(vjson::find(ao, "answer_text"));
            option.explanation = lenientText(vjson::find(ao, "explanation"));
            q.answers.append(std::move(option));
        }
    }
    return q;
}

LoadedTest readLoad(const vjson::Value &answer)
{
    LoadedTest test;
    const vjson::Object &root = asObject(answer);
    const vjson::Value *data = vjson::find(root, "data");
    // A refused request and an answer without data both count as having no tests; only a
    // "questions" value of the wrong type throws.
    if (!vjson::isTrue(root, "success") || !data) {
        test.noTests = true;
        return test;
    }
    const vjson::Object &d = asObject(*data);
    if (const vjson::Value *questions = vjson::find(d, "questions")) {
        if (!questions->is_array())
            throw vjson::JsonError(std::string("questions must be an array, not ") + vjson::typeName(*questions));
        for (const vjson::Value &q : questions->get_array())
            test.questions.append(readQuestion(q));
    }
    if (test.questions.isEmpty()) {
        test.noTests = true;
        return test;
    }
    if (const vjson::Value *uuid = vjson::find(d, "session_uuid"))
        test.sessionUuid = vjson::textForm(*uuid);
    return test;
}

std::optional<Verdict> readVerdict(const vjson::Value &answer, const AnswerOption *chosen)
{
    const vjson::Object &root = asObject(answer);
    const vjson::Value *data = vjson::find(root, "data");
    if (!vjson::isTrue(root, "success") || !data)
        return std::nullopt;
    const vjson::Object &d = asObject(*data);
    Verdict v;
    v.isCorrect = vjson::isTrue(d, "is_correct");
    // The chosen option's explanation stands in only when the server's answer has none to find; an
    // empty text from the server is kept as it is.
    if (const vjson::Value *explanation = vjson::find(d, "explanation"))
        v.explanation = lenientText(explanation);
    else if (chosen)
        v.explanation = chosen->explanation;
    v.correctAnswer = lenientText(vjson::find(d, "correct_answer"));
    return v;
}

QString answerAddress(const vjson::Value &questionId)
{
    // Digits pass unchanged; any other text stays inside its one path segment.
    const QString id = vjson::textForm(questionId);
    return AppConfig::apiBaseUrl() + QStringLiteral("/questions/") + AppConfig::pathSegment(id)
        + QStringLiteral("/answer");
}

int scorePercent(int correct, int total)
{
    // Guards the division below, so a test without questions scores 0. Otherwise 2 of 3 gives
    // 66.67, rounded to 67.
    if (total <= 0)
        return 0;
    return int(std::round(double(correct) / double(total) * 100.0));
}

Wording wordingFor(int score)
{
    // The bounds are inclusive and apply to the rounded score: 43 of 54 is 79.63 percent, which
    // scorePercent makes 80, so it counts as excellent.
    if (score >= 80)
        return Wording::excellent;
    if (score >= 60)
        return Wording::good;
    return Wording::keepPracticing;
}

QList<qint64> wrongQuestionIds(const QList<Result> &results)
{
    QList<qint64> ids;
    for (const Result &r : results) {
        if (r.isCorrect)
            continue;
        // A wrong answer whose id does not read as an integer is left out, so the list can be
        // shorter than the number of mistakes. Order and duplicates are kept.
        if (auto id = topic_link::integerFromValue(&r.questionId))
            ids.append(*id);
    }
    return ids;
}

QList<qint64> wrongQuestionIds(const QList<Question> &questions, const QList<int> &wrongIndexes)
{
    QList<qint64> ids;
    // Indexes outside the question list are skipped, because at() requires a valid one.
    for (int index : wrongIndexes)
        if (index >= 0 && index < questions.size())
            if (auto id = topic_link::integerFromValue(&questions.at(index).questionId))
                ids.append(*id);
    return ids;
}

} // namespace practice
