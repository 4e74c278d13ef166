// The report table with the largest dataset a report is expected to return: 20,000 rows of 12
// columns. Prints, for the decoded answer already in memory:
//   - first frame: from handing the rows to the table to its first painted frame (budget 100 ms),
//   - sort: clicking a number column and a text column, each way (budget 150 ms),
//   - memory: resident growth from the decoded answer to the shown, sorted table (budget 40 MiB).
// Run: QT_QPA_PLATFORM=offscreen build/bench/dataset_table_bench [rows] [repeats]
#include "bench_measure.h"
#include "core/theme/app_theme.h"
#include "features/reports/widgets/dataset_model.h"
#include "features/reports/widgets/dataset_table_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::residentMiB;

// Rows shaped like the dev server's answer log: ids, names, numbers, booleans, dates and nulls.
vjson::Array makeRows(int count)
{
    static const char *topics[]
        = {"Fractions",           "Decimals",           "Percentages", "Ratios",    "Linear equations",
           "Quadratic equations", "Pythagoras theorem", "Probability", "Statistics"};
    std::uint32_t s = 42;
    auto rnd = [&] { return (s = s * 1664525u + 1013904223u) / 4294967296.0; };
    vjson::Array rows;
    rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        vjson::Object r;
        const bool correct = rnd() < 0.68;
        r["answer_id"] = 100000 + i;
        r["student"] = "Student " + std::to_string(1 + int(rnd() * 400));
        r["grade"] = 5 + int(rnd() * 7);
        r["topic"] = topics[int(rnd() * 9)];
        r["question_type"] = rnd() < 0.5 ? "numeric" : "multiple_choice";
        r["answered_at"] = "2026-10-" + std::to_string(10 + int(rnd() * 20)) + " 12:34:56";
        r["response_ms"] = 1500 + int(rnd() * 60000);
        r["correct"] = correct;
        r["score"] = correct ? 1.0 : int(rnd() * 5) / 10.0;
        r["attempt"] = 1 + int(rnd() * 3);
        r["difficulty"] = int((0.5 + rnd() * 2.5) * 100) / 100.0;
        if (rnd() < 0.1)
            r["note"] = "reviewed by teacher";
        else
            r["note"] = nullptr;
        rows.emplace_back(std::move(r));
    }
    return rows;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::install(app);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;

    std::vector<double> firstFrame, sortNumber, sortNumberDesc, sortText, sortTextDesc;
    double growth = 0;
    for (int i = 0; i < repeats; ++i) {
        vjson::Array rows = makeRows(count);
        const double before = residentMiB();
        QElapsedTimer t;
        t.start();
        {
            DatasetTableView view(reports::Dataset{QStringLiteral("Answers"), std::move(rows)});
            view.resize(1200, 700);
            view.show();
            view.table()->viewport()->repaint(); // the first frame, painted now
            firstFrame.push_back(t.nsecsElapsed() / 1e6);

            auto timeSort = [&](int column, Qt::SortOrder order, std::vector<double> &out) {
                QElapsedTimer s;
                s.start();
                view.table()->horizontalHeader()->setSortIndicator(column, order); // as a header click does
                view.table()->viewport()->repaint();
                out.push_back(s.nsecsElapsed() / 1e6);
            };
            timeSort(6, Qt::AscendingOrder, sortNumber); // response_ms
            timeSort(6, Qt::DescendingOrder, sortNumberDesc);
            timeSort(3, Qt::AscendingOrder, sortText); // topic
            timeSort(1, Qt::DescendingOrder, sortTextDesc); // student: numbers inside texts
            growth = std::max(growth, residentMiB() - before);
        }
    }
    std::printf("dataset %d rows x 12 columns, %d runs (median)\n", count, repeats);
    std::printf("first frame:          %7.1f ms  (budget 100)\n", median(firstFrame));
    std::printf("sort number asc:      %7.1f ms  (budget 150)\n", median(sortNumber));
    std::printf("sort number desc:     %7.1f ms\n", median(sortNumberDesc));
    std::printf("sort text asc:        %7.1f ms\n", median(sortText));
    std::printf("sort text desc:       %7.1f ms\n", median(sortTextDesc));
    std::printf("resident growth:      %7.1f MiB (budget 40)\n", growth);
    return 0;
}
