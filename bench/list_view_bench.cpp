// The painted list at conversation scale: 10,000 chat-like rows of mixed length (one-word replies to
// long tutor answers with TeX rewritten by renderMathToUnicode, in the interface languages) in a
// bottom-anchored PaintedListView with the Inter fonts. Budgets:
//   - model filled with the 10,000 rows and the first frame painted: at most 50 ms;
//   - scrolling through the whole list, frame time (scroll step + layout + paint) p99: at most 8 ms;
//   - resident memory at most +30 MiB over the shown empty view.
//
//   QT_QPA_PLATFORM=offscreen build/bench/list_view_bench
//
// Prints the figures and exits with 1 when a budget is missed (judged on wall time). Every frame is
// painted synchronously (repaint()) on the offscreen platform, so the times are the client's own
// work; the thread's CPU time is printed beside them because on a busy machine wall time also
// counts waiting for a core. The clock starts with the rows already decoded (the server's page)
// and the screen's title shown, so fonts are loaded as in the running client.
#include "bench_measure.h"
#include "core/list/paged_list_model.h"
#include "core/text/math_unicode.h"
#include "core/theme/app_theme.h"
#include "core/widgets/list/painted_list_view.h"
#include "core/widgets/list/text_row_delegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using bench::percentile;
using bench::residentMiB;

class Lcg {
public:
    int below(int n) { return int((m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL) >> 33) % n; }

private:
    std::uint64_t m_state = 0x11f7;
};

const QStringList &phrases()
{
    static const QStringList list = {
        QStringLiteral("ok"),
        QStringLiteral("Thanks!"),
        QStringLiteral("See you at %1."),
        QStringLiteral("Did you finish exercise %1 of the homework?"),
        QStringLiteral("I got $x = %1$ but the answer sheet says $x = -%1$."),
        QStringLiteral("Great question! Notice the difference of squares: \\[x^2 - %2 = \\left(x - "
                       "\\sqrt{%2}\\right)\\left(x + \\sqrt{%2}\\right)\\]"),
        QStringLiteral("So the roots are $x_1 = %1$ and $x_2 = -%1$, and their product is $x_1 \\cdot x_2 = -%2$."),
        QStringLiteral(
            "Use the quadratic formula \\(x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}\\) with $a = %1$, $b = %2$."),
        QStringLiteral("Remember: $a^{m} \\cdot a^{n} = a^{m+n}$ and $(a^{m})^{n} = a^{mn}$ for all $a \\neq 0$."),
        QStringLiteral(
            "The test on chapter %1 moves to Thursday; please revise the worked examples and bring a calculator."),
        QStringLiteral(
            "Not quite. Check the second step again: the sign changes when you divide by a negative number."),
        QStringLiteral(u"Решите уравнение $%1x + %2 = 0$ и проверьте ответ подстановкой."),
        QStringLiteral(u"Теңдемени чечиңиз: $x^2 = %2$, мында $x > 0$."),
        QStringLiteral(u"معادله $x^{2} = %2$ را حل کنید."),
        QStringLiteral(u"مساوات $%1x - %2 = 0$ کو حل کریں۔"),
    };
    return list;
}

struct ChatRow {
    int id = 0;
    QString text;
    bool own = false;
    bool operator==(const ChatRow &) const = default;
};

class ChatModel : public PagedListModel<ChatRow> {
public:
    ChatModel() : PagedListModel(PageDirection::Prepend) {}

protected:
    QString keyOf(const ChatRow &row) const override { return QString::number(row.id); }
    QVariant rowData(const ChatRow &row, int role) const override
    {
        if (role == Qt::DisplayRole)
            return row.text;
        if (role == TextRowDelegate::TrailingRole)
            return row.own;
        return {};
    }
    QCoro::Task<Page> fetchPage() override { co_return Page{}; }
};

QList<ChatRow> chatRows(int count)
{
    Lcg rng;
    QList<ChatRow> rows;
    rows.reserve(count);
    for (int id = 0; id < count; ++id) {
        // One to six phrases: most messages are short, some run over many lines.
        const int parts = 1 + (rng.below(10) < 7 ? rng.below(2) : rng.below(6));
        QString text;
        for (int p = 0; p < parts; ++p) {
            if (p > 0)
                text += rng.below(4) == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
            QString phrase = phrases().at(rng.below(int(phrases().size())));
            phrase.replace(QStringLiteral("%1"), QString::number(1 + rng.below(20)));
            phrase.replace(QStringLiteral("%2"), QString::number(2 + rng.below(30)));
            text += phrase;
        }
        rows.append({id, text, rng.below(3) == 0});
    }
    return rows;
}

// Wall time and this thread's CPU time; on a shared machine the second shows the list's own cost.
struct Stopwatch {
    QElapsedTimer wall;
    double cpuStart = 0;
    void start()
    {
        cpuStart = bench::cpuMs();
        wall.start();
    }
    double wallMs() const { return double(wall.nsecsElapsed()) / 1e6; }
    double cpuElapsedMs() const { return bench::cpuMs() - cpuStart; }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::install(app);

    // The data as it would arrive from the server, made before any clock starts.
    QList<ChatRow> rows = chatRows(10000);
    qint64 chars = 0;
    for (const ChatRow &r : rows)
        chars += r.text.size();

    ChatModel model;
    TextRowDelegate delegate;
    delegate.setTextTransform(renderMathToUnicode);
    bench::ConversationScreen screen(&delegate, &model);
    PaintedListView *view = screen.view;
    const double emptyMiB = residentMiB();

    Stopwatch clock;
    clock.start();
    model.appendRows(std::move(rows));
    const double filledMs = clock.wallMs();
    view->viewport()->repaint();
    const double firstFrameMs = clock.wallMs();
    const double firstFrameCpuMs = clock.cpuElapsedMs();
    const double filledMiB = residentMiB();

    // Scroll from the end to the top and back down, 90 px per frame (a brisk wheel or fling).
    std::vector<double> frames;
    std::vector<double> frameCpu;
    QScrollBar *bar = view->verticalScrollBar();
    const int step = 90;
    for (int direction : {-1, 1}) {
        for (int guard = 0; guard < 100000; ++guard) {
            const int before = bar->value();
            if ((direction < 0 && before <= 0) || (direction > 0 && before >= bar->maximum()))
                break;
            clock.start();
            bar->setValue(before + direction * step);
            view->viewport()->repaint();
            frames.push_back(clock.wallMs());
            frameCpu.push_back(clock.cpuElapsedMs());
        }
    }
    const double scrolledMiB = residentMiB();

    const double p50 = percentile(frames, 0.50);
    const double p99 = percentile(frames, 0.99);
    const double worst = *std::max_element(frames.begin(), frames.end());
    const double cpuP50 = percentile(frameCpu, 0.50);
    const double cpuP99 = percentile(frameCpu, 0.99);
    const double growth = std::max(filledMiB, scrolledMiB) - emptyMiB;

    std::printf("rows: %lld, characters: %lld, view %dx%d\n", qlonglong(model.rowCount()), qlonglong(chars),
                view->viewport()->width(), view->viewport()->height());
    std::printf("model filled + first frame: %.2f ms wall, %.2f ms CPU (budget 50)\n", firstFrameMs, firstFrameCpuMs);
    std::printf("  of which model filled and rows placed: %.2f ms\n", filledMs);
    std::printf(
        "scroll frames: %zu, wall p50 %.3f ms, p99 %.3f ms (budget 8), max %.3f ms; CPU p50 %.3f ms, p99 %.3f ms\n",
        frames.size(), p50, p99, worst, cpuP50, cpuP99);
    std::printf("rows laid out: %d (on screen and scrolled past)\n", delegate.layoutsComputed());
    std::printf("RSS empty view %.1f MiB, filled %.1f MiB, after scrolling %.1f MiB: +%.1f MiB (budget 30)\n", emptyMiB,
                filledMiB, scrolledMiB, growth);

    const bool ok = firstFrameMs <= 50 && p99 <= 8 && growth <= 30;
    std::printf("%s\n", ok ? "within budget" : "OVER BUDGET");
    return ok ? 0 : 1;
}
