// The learning home's budgets:
//   - catalogue of 5,000 topics: filtering on one keystroke (the filtered list and its grouping by
//     grade) at most 2 ms;
//   - switching a filter and painting the catalogue's new first screen at most 16 ms;
//   - dashboard from the decoded summary (60 topics, 20 sessions) to the first painted frame at
//     most 30 ms (the screen built, laid out at 1280 × 820 and painted).
// Run: build/bench/learning_home_bench (QT_QPA_PLATFORM=offscreen is set when missing).
#include "core/json/json.h"
#include "core/services/secret_store.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/widgets/catalogue_grid.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/dashboard/screens/dashboard_screen.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// catalogue() reads these with fromLatin1, so they must stay within Latin-1. Its title numbering
// also relies on there being 28 of them.
const char *const kTitles[] = {"Natural numbers and place value",
                               "Divisibility rules",
                               "Prime numbers and factorisation",
                               "Comparing and simplifying fractions",
                               "Adding and subtracting fractions",
                               "Decimals",
                               "Percentages",
                               "Ratios and proportions",
                               "Algebraic expressions",
                               "Linear equations in one unknown",
                               "Polynomials",
                               "Special product formulas",
                               "Factoring polynomials",
                               "Systems of linear equations",
                               "Square roots",
                               "Quadratic equations",
                               "Points, lines and angles",
                               "Triangles and their kinds",
                               "The Pythagorean theorem",
                               "Similar triangles",
                               "The circle and its parts",
                               "Linear function and its graph",
                               "Arithmetic progression",
                               "Logarithms",
                               "Mean, median and mode",
                               "Probability of an event",
                               "The unit circle",
                               "The derivative"};
const char *const kCategories[] = {"Numbers",   "Fractions",  "Algebra",     "Equations",    "Geometry",
                                   "Functions", "Statistics", "Probability", "Trigonometry", "Calculus"};

// Derives each field from the index, so the catalogue is the same in each run. Index 30 gives node
// 100031, "Prime numbers and factorisation · 2", category Numbers, grade 9, difficulty 1 and 60
// percent.
QList<Topic> catalogue(int count)
{
    QList<Topic> topics;
    for (int i = 0; i < count; ++i) {
        Topic t;
        t.nodeId = 100001 + i;
        // The suffix grows by one each time the 28 titles have been used, which keeps titles
        // unique. Change the 28 together with kTitles.
        t.title = QString::fromLatin1(kTitles[i % std::size(kTitles)]) + QStringLiteral(" · ")
            + QString::number(i / 28 + 1);
        t.category = QString::fromLatin1(kCategories[i % std::size(kCategories)]);
        t.gradeLevel = 1 + i % 11;
        t.difficultyLevel = 1 + i % 3;
        // Cycles through 0, 30, 60 and 90, so no topic is complete.
        t.completionPercentage = (i % 4) * 30;
        topics.append(t);
    }
    return topics;
}

// A session with nobody signed in: the providers exist, and nothing reaches the network.
struct Home {
    // Member order matters: storage takes its path from dir, and auth refers to storage.
    // Destruction runs in reverse, so the directory outlives both.
    QTemporaryDir dir;
    StorageService storage{std::make_unique<MemorySecretStore>(), dir.filePath(QStringLiteral("p.json"))};
    AuthProvider auth{storage};
    ProviderRegistry registry;
    Home()
    {
        registry.place(&auth);
        // The global pointer refers to this object's registry, so two Home objects must not
        // overlap: the second would replace the first's registry, and either destructor would
        // clear the pointer for both.
        ProviderRegistry::setGlobal(&registry);
        // A signed-in student: the learning home's state lives in the user's session scope.
        const vjson::Value user = vjson::parse(
            R"({"user_id":1,"username":"bench","email":"b@example.com","first_name":"B","last_name":"B",)"
            R"("grade_level":8,"language_code":"en","role":"student","created_at":"2024-03-05T10:00:00Z"})");
        auth.setUserForTesting(User::fromJson(user.as_object()));
    }
    // Runs before the members are destroyed, so the global pointer never outlives the registry.
    ~Home() { ProviderRegistry::setGlobal(nullptr); }
};

void BM_CatalogueKeystroke(benchmark::State &state)
{
    // Must come before the provider lookup, since its constructor installs the registry and the
    // signed-in user.
    Home home;
    TopicsProvider *topics = provider<TopicsProvider>();
    topics->replaceTopics(catalogue(5000));
    // Types up to "polyn" and deletes back again. Neighbouring entries, including the wrap from
    // "po" to "p", differ by one letter, so each iteration really changes the query.
    const QStringList typing{QStringLiteral("p"),    QStringLiteral("po"),    QStringLiteral("pol"),
                             QStringLiteral("poly"), QStringLiteral("polyn"), QStringLiteral("poly"),
                             QStringLiteral("pol"),  QStringLiteral("po")};
    qsizetype n = 0, shown = 0;
    for (auto _ : state) {
        // Setting the query and grouping the result are timed together, so the figure covers the
        // whole reaction to a key.
        topics->setSearchQuery(typing[n++ % typing.size()]);
        const auto groups = topics->groupedByGrade();
        shown += groups.size();
        benchmark::DoNotOptimize(groups);
    }
    benchmark::DoNotOptimize(shown);
    // A label in the report, not a measurement; keep it equal to the catalogue size above.
    state.counters["topics"] = 5000;
}
BENCHMARK(BM_CatalogueKeystroke)->Unit(benchmark::kMicrosecond);

void BM_CatalogueFilterAndFirstScreen(benchmark::State &state)
{
    Home home;
    TopicsProvider *topics = provider<TopicsProvider>();
    topics->replaceTopics(catalogue(5000));
    CatalogueGrid grid;
    grid.resize(1280, 700);
    // A hidden widget receives its resize event when it is shown, so show() must precede reading
    // the viewport's size for the frame.
    grid.show();
    QImage frame(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    bool first = true;
    int level = 0;
    for (auto _ : state) {
        // Cycles through difficulties 1, 2 and 3, the values catalogue() assigns, so each pass
        // changes the filter and leaves about 1,667 of the 5,000 topics.
        topics->setFilters({.difficulty = 1 + level++ % 3});
        QList<CatalogueGrid::Section> sections;
        // Sections carry indexes rather than topics, which is why setContent() also takes the full
        // topic list.
        for (const auto &g : topics->groupedByGrade())
            sections.append({g.grade, g.indexes});
        grid.setContent(topics->allTopics(), std::move(sections), first);
        first = false;
        // Rendering straight into the image paints at once, without waiting for the event loop.
        // The painter ends with the iteration, leaving the image free for the next one.
        QPainter painter(&frame);
        grid.viewport()->render(&painter);
    }
}
BENCHMARK(BM_CatalogueFilterAndFirstScreen)->Unit(benchmark::kMillisecond);

// Builds the answer as a value tree, so no JSON text is parsed for it. Three lists of 20 make the
// 60 topics, and their ids (1 to 20, 100 to 119, 200 to 219) do not overlap.
vjson::Value summaryJson()
{
    auto topicList = [](int first, int count, bool progress) {
        vjson::Array list;
        for (int i = 0; i < count; ++i) {
            vjson::Object t;
            t["node_id"] = first + i;
            t["title"] = kTitles[i % std::size(kTitles)];
            t["category"] = kCategories[i % std::size(kCategories)];
            t["grade_level"] = 5 + i % 7;
            t["difficulty_level"] = 1 + i % 3;
            // With progress the values run from 10 to 86 for a list of 20, so none reaches 100;
            // the other lists stay at 0.
            t["completion_percentage"] = progress ? 10.0 + i * 4 : 0.0;
            t["review_reason"] = "stale_completed";
            t["last_accessed_at"] = "2026-12-01T10:00:00Z";
            list.push_back(std::move(t));
        }
        return list;
    };
    vjson::Array sessions;
    for (int i = 0; i < 20; ++i) {
        vjson::Object s;
        s["session_id"] = 5000 + i;
        s["node_title"] = kTitles[i % std::size(kTitles)];
        s["total_questions"] = 10;
        // Cycles from 0 to 10 correct out of 10, and the score below follows from it: session 13
        // has 2 correct and 20 percent.
        s["correct_answers"] = i % 11;
        s["percentage_score"] = (i % 11) * 10.0;
        s["end_time"] = "2026-12-10T10:00:00Z";
        sessions.push_back(std::move(s));
    }
    vjson::Object data;
    data["currentTopics"] = topicList(1, 20, true);
    data["readyTopics"] = topicList(100, 20, false);
    data["reviewTopics"] = topicList(200, 20, false);
    data["testSessions"] = std::move(sessions);
    vjson::Object answer;
    answer["success"] = true;
    answer["data"] = std::move(data);
    return answer;
}

void BM_DashboardFromSummaryToFirstFrame(benchmark::State &state)
{
    Home home;
    DashboardProvider *homeState = provider<DashboardProvider>();
    // Built once outside the loop, so the timing starts from an answer already in memory.
    const vjson::Value answer = summaryJson();
    QImage frame(1280, 820, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Converting the answer into the summary is part of the timed work.
        homeState->setSummary(DashboardSummary::fromJson(answer.as_object()));
        // A new screen per iteration makes its construction count towards the figure, and its
        // destruction too, since it leaves scope inside the loop.
        DashboardScreen screen;
        screen.resize(1280, 820);
        QPainter painter(&frame);
        // render() lays out and paints a widget that was never shown, so no window or event loop
        // is needed.
        screen.render(&painter);
    }
}
BENCHMARK(BM_DashboardFromSummaryToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // QApplication picks its platform plugin while being constructed, so this must come first. A
    // value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Needs the application object, and runs before the benchmarks create their widgets.
    AppTheme::install(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
