/*
 * Turns JSON objects of exams, attempts and questions into typed values and works out what the
 * screens show from them. Records are read first, and card texts, clock values and answer areas
 * are then derived from the result. Stored answers and question fields get their keys from the
 * same function, which is how a restored answer finds its place again. Most gaps in the input
 * become defaults, but a list of records with an element that is not an object throws.
 */
#include "features/exams/providers/exam_data.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace exam_data {

namespace {
std::optional<QString> textFormAt(const vjson::Object &o, std::string_view key)
{
    const vjson::Value *v = vjson::find(o, key);
    return v ? std::optional<QString>(vjson::textForm(*v)) : std::nullopt;
}

// One bad element abandons the whole list, so callers never get a partial one. Positions in the
// message count from 1: a bad third exam reads "exam 3 must be a map".
template<typename Record>
QList<Record> readList(const vjson::Array &list, const char *what)
{
    QList<Record> out;
    out.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object())
            throw vjson::JsonError(std::string(what) + " " + std::to_string(i + 1) + " must be a map, got "
                                   + vjson::typeName(list[i]));
        out.append(Record::fromJson(list[i].get_object()));
    }
    return out;
}
} // namespace

ExamEntry ExamEntry::fromJson(const vjson::Object &exam)
{
    const QString dash = QStringLiteral("—");
    ExamEntry e;
    e.title = textFormAt(exam, "title");
    e.totalMinutes = inserted(vjson::find(exam, "total_minutes"), dash);
    e.totalQuestions = inserted(vjson::find(exam, "total_questions"), dash);
    e.passingScore = inserted(vjson::find(exam, "passing_score"), dash);
    e.myAttempts = inserted(vjson::find(exam, "my_attempts"), QStringLiteral("0"));
    // The namespace is required: inside this struct a bare examId means the data member, which
    // hides the function.
    e.examId = exam_data::examId(exam);
    return e;
}

Attempt Attempt::fromJson(const vjson::Object &attempt)
{
    Attempt a;
    a.uuid = textFormAt(attempt, "attempt_uuid");
    a.status = textFormAt(attempt, "status");
    a.examTitle = textFormAt(attempt, "exam_title");
    a.courseName = text(attempt, "course_name");
    a.passed = isTrueOrOne(vjson::find(attempt, "passed"));
    a.correctCount = inserted(vjson::find(attempt, "correct_count"), QStringLiteral("?"));
    a.totalQuestions = inserted(vjson::find(attempt, "total_questions"), QStringLiteral("?"));
    // A score that is not a number stays unset, and attemptCard() then adds no percentage.
    if (const vjson::Value *score = vjson::find(attempt, "score_percent"); score && number(score))
        a.scorePercent = roundedPercent(score);
    return a;
}

QList<ExamEntry> readExamEntries(const vjson::Array &list) { return readList<ExamEntry>(list, "exam"); }

QList<Attempt> readAttempts(const vjson::Array &list) { return readList<Attempt>(list, "attempt"); }

// The status is tested before `passed`, so a pass flag counts only once the attempt is graded. A
// graded, passed attempt with 8 of 10 correct and a score of 80 gives the state "8/10 · 80%" after
// the course name.
AttemptCardInfo attemptCard(const Attempt &attempt, const QString &inProgressText, const QString &gradingText)
{
    AttemptCardInfo info{};
    const bool inProgress = attempt.inProgress();
    const bool graded = attempt.graded();
    if (inProgress) {
        info.kind = AttemptKind::inProgress;
        info.iconName = QStringLiteral("timelapse");
    } else if (graded && attempt.passed) {
        info.kind = AttemptKind::passed;
        info.iconName = QStringLiteral("check_circle_outline");
    } else if (graded) {
        info.kind = AttemptKind::failed;
        info.iconName = QStringLiteral("cancel");
    } else {
        // A missing or unknown status also ends here and shows the grading text.
        info.kind = AttemptKind::pending;
        info.iconName = QStringLiteral("hourglass_empty");
    }
    info.title = attempt.examTitle ? *attempt.examTitle : AppLocalizations::current().get(u"exam");
    QString state;
    if (inProgress) {
        state = inProgressText;
    } else if (graded) {
        state = attempt.correctCount + u'/' + attempt.totalQuestions + QStringLiteral(" · ");
        if (attempt.scorePercent)
            state += QString::number(*attempt.scorePercent) + u'%';
    } else {
        state = gradingText;
    }
    // The course name keeps its own direction inside a line in the interface's direction.
    info.subtitle = bidi::ownDirection(attempt.courseName) + QStringLiteral(" · ") + state;
    info.uuid = attempt.uuid.value_or(QString());
    info.opensExam = inProgress;
    return info;
}

qint64 examId(const vjson::Object &exam) { return integer(exam, "exam_id").value_or(0); }

// A null field and one with an empty text form both give the bare question id, so either finds the
// answer stored for the question itself.
QString answerKey(const vjson::Value &questionId, const vjson::Value *fieldId)
{
    const QString q = vjson::textForm(questionId);
    if (fieldId && !fieldId->is_null()) {
        const QString f = vjson::textForm(*fieldId);
        if (!f.isEmpty())
            return q + u':' + f;
    }
    return q;
}

// The width of 2 is a minimum: 59 gives "00:59" and 7265 gives "121:05". Negative input shows as
// "00:00".
QString clockText(qint64 remainingSeconds)
{
    remainingSeconds = std::max<qint64>(0, remainingSeconds);
    return QStringLiteral("%1:%2")
        .arg(remainingSeconds / 60, 2, 10, QLatin1Char('0'))
        .arg(remainingSeconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 timeLimitSeconds(const vjson::Object &attempt)
{
    return std::max<qint64>(0, integer(attempt, "time_limit_seconds").value_or(0));
}

QDateTime startedAt(const vjson::Object &attempt)
{
    const vjson::Value *started = vjson::find(attempt, "started_at");
    // The invalid time returned here makes remainingSeconds() count nothing as elapsed, which
    // leaves the full limit.
    if (!started || !started->is_string())
        return {};
    // A time without an offset is local time, as Qt reads ISO texts.
    return QDateTime::fromString(vjson::toQString(started->get_string()), Qt::ISODateWithMs);
}

// With a limit of 600, a start 90 seconds ago leaves 510 and one 700 seconds ago leaves 0. A start
// in the future counts as 0 elapsed, so a clock running behind never grants more than the limit.
qint64 remainingSeconds(qint64 limit, const QDateTime &started, const QDateTime &now)
{
    limit = std::max<qint64>(0, limit);
    const qint64 elapsed = started.isValid() ? std::max<qint64>(0, started.secsTo(now)) : 0;
    return std::clamp<qint64>(limit - std::min(elapsed, limit), 0, limit);
}

qint64 remainingSeconds(const vjson::Object &attempt, const QDateTime &now)
{
    return remainingSeconds(timeLimitSeconds(attempt), startedAt(attempt), now);
}

// m_order and m_answers must hold the same keys, because the other methods walk the first and look
// up in the second. Storing a, b and a again keeps the order a, b with the newer value for a.
void ExamAnswers::put(const QString &key, StoredAnswer answer)
{
    auto it = m_answers.find(key);
    if (it == m_answers.end()) {
        m_order.append(key);
        m_answers.insert(key, std::move(answer));
    } else {
        *it = std::move(answer);
    }
}

// The pointer leads into the hash, so do not keep it across a put() or restore().
const StoredAnswer *ExamAnswers::find(const QString &key) const
{
    auto it = m_answers.constFind(key);
    return it == m_answers.constEnd() ? nullptr : &*it;
}

// Adds to what is already stored without clearing it; for a repeated key the later entry wins.
// Elements that are not objects are skipped, unlike in readList().
void ExamAnswers::restore(const vjson::Array &entries)
{
    for (const vjson::Value &e : entries) {
        if (!e.is_object())
            continue;
        const vjson::Object &o = e.get_object();
        // Absent keys become null, so each stored answer has all four values for toJson() to send.
        auto at = [&](std::string_view k) -> vjson::Value {
            const vjson::Value *v = o.if_contains(k);
            return v ? *v : vjson::Value(nullptr);
        };
        StoredAnswer a{at("question_id"), at("field_id"), at("answer_text"), at("selected_answer_id")};
        // The key has to be made before the answer is moved from on the next line.
        const QString key = answerKey(a.questionId, &a.fieldId);
        put(key, std::move(a));
    }
}

// Collecting question ids in a set counts a question with several fields once: texts under "42:x1"
// and "42:x2" add 1, not 2. Text of spaces alone does not count.
int ExamAnswers::answeredCount(const QSet<QString> *questionIds) const
{
    QSet<QString> answered;
    for (const QString &key : m_order) {
        const StoredAnswer &a = m_answers[key];
        const bool chosen = !a.selectedAnswerId.is_null();
        const bool typed = a.answerText.is_string() && !vjson::toQString(a.answerText.get_string()).trimmed().isEmpty();
        if (!chosen && !typed)
            continue;
        const QString q = vjson::textForm(a.questionId);
        if (!questionIds || questionIds->contains(q))
            answered.insert(q);
    }
    return int(answered.size());
}

std::optional<qint64> ExamAnswers::chosenAnswerId(const QString &key) const
{
    const StoredAnswer *a = find(key);
    return a ? integer(&a->selectedAnswerId) : std::nullopt;
}

// A stored empty text comes back as an empty string, which differs from the nullopt for no text at
// all.
std::optional<QString> ExamAnswers::typedText(const QString &key) const
{
    const StoredAnswer *a = find(key);
    if (!a || !a->answerText.is_string())
        return std::nullopt;
    return vjson::toQString(a->answerText.get_string());
}

// Sends every stored entry, blank ones included, in first-stored order. Ids go back with the JSON
// type they arrived with.
vjson::Array ExamAnswers::toJson() const
{
    vjson::Array out;
    out.reserve(std::size_t(m_order.size()));
    for (const QString &key : m_order) {
        const StoredAnswer &a = m_answers[key];
        vjson::Object o;
        o["question_id"] = a.questionId;
        o["field_id"] = a.fieldId;
        o["answer_text"] = a.answerText;
        o["selected_answer_id"] = a.selectedAnswerId;
        out.emplace_back(std::move(o));
    }
    return out;
}

// A missing type is treated as multiple choice. An unknown type, or a template without answers,
// falls back to free text so that there is still somewhere to type.
AnswerArea answerArea(const vjson::Object &question)
{
    const vjson::Value *t = vjson::find(question, "question_type");
    const QString type = t ? vjson::textForm(*t) : QStringLiteral("multiple_choice");
    if (type == u"multiple_choice" || type == u"true_false")
        return AnswerArea::choice;
    if (type == u"custom_template" && !arrayAt(question, "answers", false).empty())
        return AnswerArea::fields;
    return AnswerArea::freeText;
}

ExamQuestion readExamQuestion(const vjson::Object &question)
{
    ExamQuestion q;
    q.text = text(question, "question_text");
    // Must be set before the loop, which reads the entries as options or fields depending on the
    // area; for free text they are ignored.
    q.area = answerArea(question);
    const vjson::Value nullValue;
    const vjson::Value *questionId = vjson::find(question, "question_id");
    q.questionId = questionId ? *questionId : nullValue;
    q.hasQuestionId = questionId != nullptr;
    q.answerKey = answerKey(q.questionId, nullptr);
    // Stands in for an entry that is not an object, which therefore still yields an option with id
    // -1 or a field without an id. It is static so that the reference taken in the loop stays
    // valid.
    static const vjson::Object noObject;
    for (const vjson::Value &v : arrayAt(question, "answers", false)) {
        const vjson::Object &entry = v.is_object() ? v.get_object() : noObject;
        if (q.area == AnswerArea::choice) {
            const vjson::Value *rawId = entry.if_contains("answer_id");
            const vjson::Value *rawText = entry.if_contains("answer_text");
            q.options.append({integer(entry, "answer_id").value_or(-1), text(entry, "answer_text"),
                              rawId ? *rawId : nullValue, rawText ? *rawText : nullValue});
        } else if (q.area == AnswerArea::fields) {
            const vjson::Value *fieldIdValue = vjson::find(entry, "field_id");
            ExamQuestion::Field f;
            f.id = fieldIdValue ? vjson::textForm(*fieldIdValue) : QString();
            // Without a question id the field id alone is the key.
            f.answerKey = questionId ? answerKey(*questionId, fieldIdValue) : f.id;
            q.fields.append(f);
        }
    }
    return q;
}

bool isBeingGraded(const vjson::Object &attempt)
{
    const QString status = text(attempt, "status");
    return status == u"submitted" || status == u"grading";
}

// Answers "a", "" and "b" give "a, b". Only truly empty texts are dropped; one made of spaces
// stays.
QString studentAnswerText(const vjson::Object &item)
{
    QStringList parts;
    for (const vjson::Value &a : arrayAt(item, "student_answers", false)) {
        if (!a.is_object())
            continue;
        const QString t = text(a.get_object(), "answer_text");
        if (!t.isEmpty())
            parts.append(t);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace exam_data
