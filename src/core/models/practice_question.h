#pragma once
// The practice test's records as the screen reads them from the server: questions with their answer
// options, the verdict on one answer, and the score rules of the results sheet. Reading never fails
// on a field of the wrong type: each falls back to its default (an "answers" that is not a list has no
// options, an option without "answer_text" reads ""), so one odd question cannot break a test.
#include "core/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace practice {

struct AnswerOption {
    vjson::Value answerId; // as received (any JSON value, null when missing)
    QString text; // "answer_text", "" when missing or null
    QString explanation; // "" when missing or null
};

struct Question {
    vjson::Value questionId; // as received; its text form goes into the answer address
    QString text; // "question_text", "" when missing or null
    QString type; // "question_type" as received, "" when missing or null
    QList<AnswerOption> answers;
    QString hints; // "" when missing or null

    // The type shown on the chip: "multiple_choice" when the question has none.
    QString displayType() const { return type.isEmpty() ? QStringLiteral("multiple_choice") : type; }
    // "numeric", "fill_blank" and "open_ended" are answered by typing; all others by choosing.
    bool isTextInput() const;
};

// A value that is a JSON string as that string; anything else present and not null in its text form.
QString lenientText(const vjson::Value *value);

Question readQuestion(const vjson::Value &value);

// The outcome of a load: the questions and the practice session, or "no tests" (a refused answer or
// an empty list). Throws vjson::JsonError when "questions" is neither a list nor null.
struct LoadedTest {
    bool noTests = false;
    QList<Question> questions;
    std::optional<QString> sessionUuid;
};
LoadedTest readLoad(const vjson::Value &answer);

// The server's verdict on one answer; nullopt when the answer was refused ("success" not exactly true,
// or no "data"). `chosen` supplies the explanation when the verdict has none.
struct Verdict {
    bool isCorrect = false;
    QString explanation;
    QString correctAnswer;
};
std::optional<Verdict> readVerdict(const vjson::Value &answer, const AnswerOption *chosen);

// The answer address for any question id: its text form as one path segment.
QString answerAddress(const vjson::Value &questionId);

// Per cent of `correct` out of `total` (the questions loaded), halves away from zero; 0 for none.
int scorePercent(int correct, int total);

enum class Wording { excellent, good, keepPracticing };
Wording wordingFor(int score);

struct Result {
    vjson::Value questionId;
    vjson::Value answerId; // null for a typed answer
    bool isCorrect = false;
};
// The wrongly answered questions whose ids read as integers, in answer order.
QList<qint64> wrongQuestionIds(const QList<Result> &results);
// The same from the questions and the indexes of the ones answered wrongly.
QList<qint64> wrongQuestionIds(const QList<Question> &questions, const QList<int> &wrongIndexes);

} // namespace practice
