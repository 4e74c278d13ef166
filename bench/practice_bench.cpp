// Practice screens, timed to the painted frame:
//  1. a tutor conversation of 1,000 messages with TeX: appending one answer (rewritten once) and
//     scrolling to the end, laid out and painted;
//  2. moving to the next question with six options in MathText: texts set, laid out and painted.
// Prints the median and the worst of each; run build/bench/practice_bench.
#include "core/theme/app_theme.h"
#include "core/widgets/math_text.h"
#include "core/widgets/question/answer_option.h"
#include "features/tutor/widgets/tutor_conversation_model.h"
#include "features/tutor/widgets/tutor_conversation_view.h"
#include "features/tutor/widgets/tutor_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The sample mixes Markdown bold, HTML tags and four TeX delimiter pairs, so one message puts all
// of these forms through the formatter. The number makes the texts differ: answer(2000) gives step
// 2000 and, as 2000 % 9 + 1 = 3, the term 3x.
QString answer(int i)
{
    return QStringLiteral(
               "**Step %1.** Consider \\(x^2 - %2x + 6 = 0\\).<br>It factors as <b>(x - 2)(x - 3)</b>, so $x = 2$ "
               "or $x = 3$.<br/>Check: $$\\frac{-b \\pm \\sqrt{\\Delta}}{2a}$$ with $\\Delta = b^2 - 4ac$ and "
               "\\[\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}\\]")
        .arg(i)
        .arg(i % 9 + 1);
}

// Takes the times by value, so sorting leaves the caller's order alone. The list must not be
// empty, because back() needs an element. For an even count the median is the upper of the two
// middle values: with 60 runs it is index 30, the 31st smallest.
void report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %6.2f ms   worst %6.2f ms   (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, whose constructor picks the platform plugin. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::install(app);

    // 1. The conversation.
    {
        // Declared before the view, so it is destroyed after it and the view never outlives its
        // model.
        TutorConversationModel model;
        TutorConversationView view;
        view.setModel(&model);
        view.resize(820, 700);
        view.show();
        QElapsedTimer fill;
        fill.start();
        for (int i = 0; i < 1000; ++i) {
            if (i % 2 == 0)
                model.append(QStringLiteral("Question %1: why is $x^2 \\geq 0$ for every real $x$?").arg(i), true,
                             false);
            else
                model.append(tutor_text::formatAiText(answer(i)), false, true);
        }
        // repaint() paints before it returns, so the elapsed time below includes the painted frame
        // and not just a request for one.
        view.jumpToBottom();
        view.viewport()->repaint();
        std::printf("conversation of 1,000 messages filled and shown in %lld ms\n", fill.elapsed());

        std::vector<double> times;
        for (int run = 0; run < 60; ++run) {
            QElapsedTimer t;
            t.start();
            // Formatting is inside the timed part. Numbers from 2000 up keep these texts different
            // from those of the fill, which stop at 999.
            model.append(tutor_text::formatAiText(answer(2000 + run)), false, true);
            view.jumpToBottom();
            view.viewport()->repaint();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        report("append one answer at 1,000+ messages, to the painted end", times);
        // By now the model has been given 1,000 messages by the fill and 60 by the timed runs.
        std::printf("row layouts computed: %d for %d rows\n", view.bubbleDelegate()->layoutsComputed(),
                    model.rowCount());
    }

    // 2. The next question.
    {
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *question = new MathText;
        column->addWidget(question);
        // Plain pointers for setting the texts; the layout makes the page the parent of each
        // widget, and the page deletes them.
        std::vector<AnswerOption *> options;
        for (int i = 0; i < 6; ++i) {
            options.push_back(new AnswerOption);
            column->addWidget(options.back());
        }
        column->addStretch(1);
        page.resize(820, 760);
        page.show();
        // Handles the events pending after show() now, so that the first timed run is not charged
        // for them.
        QCoreApplication::processEvents();
        std::vector<double> times;
        for (int run = 0; run < 100; ++run) {
            QElapsedTimer t;
            t.start();
            question->setText(QStringLiteral("Question %1: what is $\\frac{d}{dx} x^{%2}$ at $x = \\frac{1}{2}$?")
                                  .arg(run)
                                  .arg(run % 7 + 2));
            // Run 3, option 2 reads 5/4 + sqrt(11), so each option's text changes from one run to
            // the next.
            for (int i = 0; i < 6; ++i)
                options[i]->setState(
                    QStringLiteral("$\\frac{%1}{%2} + \\sqrt{%3}$").arg(run + i).arg(i + 2).arg(run * 3 + i), false,
                    AnswerOption::Verdict::none, false);
            // New texts would otherwise wait for a posted layout request; activating the layout
            // here puts that work inside the timing and gives the repaint the new geometry.
            page.layout()->activate();
            page.repaint();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        report("next question: text and 6 options set, laid out, painted", times);
    }
    return 0;
}
