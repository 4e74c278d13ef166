// Exam and planner screens from decoded data to the first painted frame, and the cost of one
// clock tick. Prints figures; nothing is asserted.
//
//   build/bench/exams_bench [runs]   (7 by default)
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "features/exams/providers/exam_countdown.h"
#include "features/exams/providers/exams_provider.h"
#include "features/exams/screens/exam_take_screen.h"
#include "features/planner/providers/plan_data.h"
#include "features/planner/screens/planner_screen.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Builds a running attempt whose question kinds follow fixed remainders of the index, so each run
// gets identical data. With 200 questions, 67 carry TeX, 40 are custom_template, 23 are open and
// 137 are multiple_choice.
vjson::Object examOf(int questions)
{
    vjson::Array list;
    for (int i = 0; i < questions; ++i) {
        vjson::Object q;
        q["question_id"] = i + 1;
        const bool tex = i % 3 == 0;
        q["question_text"] = tex
            ? "Solve $\\frac{x^{2}-1}{x+1} = \\sqrt{16}$ for $x \\neq -1$ and give $\\alpha + \\beta$."
            : "Which of the following statements about the triangle is true?";
        vjson::Array answers;
        // This test comes first, so an index matching both remainders becomes custom_template: 34
        // gives 34 % 5 = 4 and 34 % 7 = 6.
        if (i % 5 == 4) {
            q["question_type"] = "custom_template";
            for (const char *f : {"a", "b"}) {
                vjson::Object field;
                field["field_id"] = f;
                answers.emplace_back(std::move(field));
            }
        } else if (i % 7 == 6) {
            // Open questions keep the empty answers array.
            q["question_type"] = "open";
        } else {
            q["question_type"] = "multiple_choice";
            for (int k = 0; k < 4; ++k) {
                vjson::Object o;
                // Ids stay unique across questions because k is below 10: the first question gets
                // 10 to 13, the second 20 to 23.
                o["answer_id"] = (i + 1) * 10 + k;
                o["answer_text"] = tex ? "$x = \\frac{3}{2}$" : "The angles add up to 180 degrees";
                answers.emplace_back(std::move(o));
            }
        }
        q["answers"] = std::move(answers);
        list.emplace_back(std::move(q));
    }
    vjson::Object attempt;
    attempt["status"] = "in_progress";
    attempt["exam_title"] = "Benchmark exam";
    attempt["time_limit_seconds"] = 3600;
    vjson::Object data;
    data["attempt"] = std::move(attempt);
    data["questions"] = std::move(list);
    // Separate from the answers list inside each question; this one sits beside the questions and
    // stays empty.
    data["answers"] = vjson::Array();
    return data;
}

// Spreads the items over the current month, the one main opens the planner on. The remainder wraps
// past the last day, so 300 items in a 30-day month put 10 on each day.
vjson::Array monthOf(int items)
{
    vjson::Array list;
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    for (int i = 0; i < items; ++i) {
        vjson::Object it;
        it["plan_item_id"] = i + 1;
        it["plan_date"]
            = vjson::fromQString(first.addDays(i % first.daysInMonth()).toString(QStringLiteral("yyyy-MM-dd")));
        it["item_type"] = i % 3 == 0 ? "test" : i % 3 == 1 ? "learn" : "both";
        it["title"] = "Assigned work";
        it["note"] = "Read the lesson and try the examples.";
        it["teacher_first"] = "Farida";
        it["teacher_last"] = "Karimova";
        // A multiple of 6 is also a multiple of 3, so only "test" items get a score, and only
        // every second one of them.
        if (i % 6 == 0) {
            it["test_status"] = "completed";
            it["score_percent"] = 72.5;
        }
        vjson::Array nodes;
        for (int k = 0; k < 2; ++k) {
            vjson::Object n;
            n["node_id"] = k + 1;
            n["title"] = k ? "Square roots" : "Linear equations";
            n["learned"] = k == 0;
            nodes.emplace_back(std::move(n));
        }
        it["nodes"] = std::move(nodes);
        list.emplace_back(std::move(it));
    }
    return list;
}

// Sorts its own copy, so the caller's samples keep their order. Needs at least one value; for an
// even count it takes the upper of the two middle ones, v[70] of 140.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Must run before QApplication is constructed, which is when Qt picks the platform plugin. An
    // empty value counts as unset.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::install(app);

    // Text that is not a number becomes 0 and is raised to 1, so the medians and the maximum below
    // always have samples.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<double> firstFrame, tick, planner;
    for (int run = 0; run < runs; ++run) {
        // Built before the clock starts; parsing it into an attempt is part of the measured time.
        const vjson::Object data = examOf(200);
        QElapsedTimer t;
        t.start();
        auto *screen = new ExamTakeScreen(QStringLiteral("bench"), exam_answers::parseRunningAttempt(data));
        screen->resize(1280, 820);
        screen->show();
        // Renders synchronously, without waiting for the event loop to deliver a paint event.
        QPixmap frame = screen->grab(); // the first painted frame
        firstFrame.push_back(t.nsecsElapsed() / 1e6);

        // One tick: the clock and the count in the submit button change; only they repaint.
        // Measured once every card is built (the rest are built a few per turn after the first frame).
        screen->buildAll();
        // Lets work queued by building the cards run here, so that it is not charged to the first
        // tick.
        for (int k = 0; k < 5; ++k)
            QApplication::processEvents();
        screen->countdown()->setManualTicks(true);
        for (int k = 0; k < 20; ++k) {
            QElapsedTimer tt;
            tt.start();
            screen->countdown()->tick();
            QApplication::processEvents(); // paints what the tick made dirty
            tick.push_back(tt.nsecsElapsed() / 1e6);
        }
        // Deleted before the planner is built, so the exam screen's widgets and events stay out of
        // the planner's figure.
        delete screen;

        const vjson::Array month = monthOf(300);
        QElapsedTimer tp;
        tp.start();
        auto *plan = new PlannerScreen(QDate::currentDate(), nullptr, false);
        plan->resize(1280, 820);
        // Applied before show, so the grabbed frame already includes the items.
        plan->applyItems(plan_data::readPlanItems(month));
        plan->show();
        QPixmap p = plan->grab();
        planner.push_back(tp.nsecsElapsed() / 1e6);
        delete plan;
    }
    // The 200 here and the 300 below are fixed text; keep them in step with the arguments of
    // examOf and monthOf.
    std::printf("exam of 200 questions (a third with TeX), decoded attempt to first frame: median %.1f ms\n",
                median(firstFrame));
    std::printf("clock tick with its repaint: median %.3f ms, worst %.3f ms\n", median(tick),
                *std::max_element(tick.begin(), tick.end()));
    std::printf("planner month of 300 items, decoded answer to first frame: median %.1f ms\n", median(planner));
    return 0;
}
