// Any JSON as an attempt, an answer list, a result item or a plan item: the readers never crash
// and never throw anything but the one decoding error.
#include "features/exams/providers/exam_data.h"
#include "features/planner/providers/plan_data.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the bytes once, then offers the value to the readers in whatever shape it has: an
// object's own fields, the lists under "answers" and "items", or a bare top-level array. The
// results are thrown away; a crash or an escaping exception is the failure signal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vjson::Value v;
    try {
        v = vjson::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const vjson::JsonError &) {
        return 0;
    }
    // A fixed clock keeps remainingSeconds the same for the same input, so a crash can be
    // replayed.
    static const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-05T12:00:00Z"), Qt::ISODate);
    const vjson::Object &d = exam_data::dataOf(v);
    // No try surrounds this block, so even a JsonError from these readers ends the run as a crash.
    if (v.is_object()) {
        const vjson::Object &o = v.get_object();
        (void)exam_data::attemptCard(o, QStringLiteral("in progress"), QStringLiteral("grading"));
        (void)exam_data::remainingSeconds(o, now);
        (void)exam_data::studentAnswerText(o);
        (void)exam_data::answerArea(o);
        (void)plan_data::planCard(o);
        (void)plan_data::nodeChips(o);
        (void)plan_data::topicIds(o);
        (void)plan_data::formatDay(plan_data::dayKey(o));
    }
    try {
        exam_data::ExamAnswers answers;
        answers.restore(exam_data::arrayAt(d, "answers", true));
        (void)answers.answeredCount();
        (void)vjson::serialize(answers.toJson());
        (void)plan_data::groupByDay(plan_data::readPlanItems(exam_data::arrayAt(d, "items", true)));
    } catch (const vjson::JsonError &) {}
    if (v.is_array()) {
        try {
            (void)plan_data::groupByDay(plan_data::readPlanItems(v.get_array()));
            (void)exam_data::readAttempts(v.get_array());
            (void)exam_data::readExamEntries(v.get_array());
        } catch (const vjson::JsonError &) {}
        // Unlike the restore above, this one has no try around it: a malformed entry must not
        // throw at all.
        exam_data::ExamAnswers answers;
        answers.restore(v.get_array());
        (void)answers.answeredCount();
    }
    return 0;
}
