// Lesson page figures, offline, against the dev server on a free port:
//  - a lesson of 30 inline formulas, one display formula and a JSXGraph figure, from the content
//    answer in hand to MathJax's first typesetting finished (its startup promise): the first page of
//    the run (web-view module load included), then the median of later opens;
//  - the same after a reader's pause on the lesson before;
//  - resident memory of the program and proportional memory (PSS) of the program with every process
//    it started, with a lesson open, after 20 lesson opens and closes, and once the last lesson has
//    been closed for a minute (LESSON_BENCH_AFTER_MS), as on a native screen after reading;
//  - with --screen, the lesson screen as the program opens it (see openScreen).
//  - with --prepared, the first lesson opened from a prepared state: the warm-up that a sign of
//    intent starts (features/lesson/export/lesson_warmup.h) has finished, then the first lesson;
//    printed against the median of later lessons, as a ratio (budget 1.3x).
//  - with --intent, the first lesson opened from the dashboard with a realistic pointer: it rests on
//    a topic card (watched as the program's cards are) for 300 ms, then clicks (budget 1.5x).
//  - with --paths, one run of the three first-lesson paths (cold, intent, prepared), each in a fresh
//    process of this bench, LESSON_BENCH_REPEAT rounds (3 by default): each path's first/later ratio
//    per round and their medians, with the PSS of the process tree at each step. Ratios within one
//    run compare paths under the same load of a shared machine.
// Run: build/bench/lesson_bench [--screen | --prepared | --intent | --paths] [runs]
//      (QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 as root).
// LESSON_BENCH_KEEP_MS sets how long a closed lesson's page waits (the shipped time otherwise).
// LESSON_BENCH_QUICK=1 prints only the first lesson against the median of `runs` later ones, and the
// PSS at each step (no reading or long memory figures), so the first figure, a single sample per
// process, can be repeated cheaply; LESSON_BENCH_TIMINGS=1 adds where each lesson's time went.
#include "bench_dev_server.h"
#include "bench_measure.h"
#include "bench_page_wait.h"
#include "core/config/app_config.h"
#include "core/json/json.h"
#include "core/services/api_service.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/web_module.h"
#include "features/lesson/export/lesson_warmup.h"
#include "features/lesson/screens/topic_page.h"
#include "features/lesson/screens/topic_viewer_screen.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

QString lessonHtml(int index)
{
    QString inline30;
    for (int i = 1; i <= 30; ++i)
        inline30 += QStringLiteral("\\(f_{%1}(x) = %1x^2 + \\frac{x}{%1}\\), ").arg(i);
    const QString explanation
        = QStringLiteral(
              "<p id=\"lesson-%2\">%1</p>$$\\int_0^1 x^2\\,dx = \\frac{1}{3}$$"
              "<div id=\"jxg\" class=\"jxgbox\" style=\"width:400px;height:300px\"></div>"
              "<script>document.addEventListener('DOMContentLoaded', function () {"
              "var b = JXG.JSXGraph.initBoard('jxg', {boundingbox: [-5, 5, 5, -5], axis: true});"
              "b.create('functiongraph', [function (x) { return x * x - 2; }]); });</script>"
              // Marks the end of the first typesetting on the page's clock. MathJax typesets in the same task
              // that runs its script, so a hook set up from a timer would only see the promise a rendering
              // frame later; the script's load event comes right after that task's promise jobs.
              "<script>document.addEventListener('load', function (e) { if (e.target.id === 'MathJax-script')"
              " MathJax.startup.promise.then(function () { window.__typesetAt = performance.timeOrigin + "
              "performance.now(); });"
              " }, true);</script>")
              .arg(inline30)
              .arg(index);
    vjson::Object node;
    node["title"] = "Functions";
    node["category"] = "Algebra";
    node["grade_level"] = 9;
    node["difficulty_level"] = 2;
    vjson::Array blocks;
    vjson::Object block;
    block["content_type"] = "explanation";
    block["content_html"] = vjson::fromQString(explanation);
    blocks.push_back(block);
    QString html
        = topic_page::buildHtmlDocument(topic_page::readContent(node, blocks), u"en", AppConfig::serverOrigin());
    if (qEnvironmentVariableIsSet("LESSON_BENCH_TIMINGS")) {
        // A mark after each script tag tells how long each library took to run, load included.
        static const QRegularExpression scriptTag(QStringLiteral("(<script [^>]*src=\"([^\"]+)\"[^>]*></script>)"));
        html.replace(scriptTag, QStringLiteral("\\1<script>performance.mark('ran \\2')</script>"));
        // And MathJax's own milestones: its components loaded, its first typesetting done.
        html.replace(QStringLiteral("svg: { fontCache: 'global' }"),
                     QStringLiteral("svg: { fontCache: 'global' }, startup: { ready() { performance.mark('mathjax "
                                    "loaded'); MathJax.startup.defaultReady(); MathJax.startup.promise.then(() => "
                                    "performance.mark('mathjax typeset')); } }"));
    }
    return html;
}

// Milliseconds from `start` (epoch ms) until the page reports its typesetting done; -1 on timeout.
double openAndTypeset(ContentWebView *&view, qint64 start, int index)
{
    // Each open's own paragraph id makes a new page text, and tells its typesetting from that of the
    // page the view had before.
    view = new ContentWebView(lessonHtml(index), AppConfig::topicPageBaseUrl(), {}, {});
    view->resize(900, 700);
    view->show();
    web::View *v = view->view();
    if (!v)
        return -1;
    std::optional<double> done;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && !done) {
        const double typesetAt
            = eval(v, QStringLiteral("document.getElementById('lesson-%1') && window.__typesetAt || 0").arg(index))
                  .toDouble();
        if (typesetAt > 0)
            done = typesetAt - double(start);
        else
            pause(50); // the page keeps its own clock: polling often would only slow it down
    }
    if (qEnvironmentVariableIsSet("LESSON_BENCH_TIMINGS")) {
        // Where the time went: every resource and the document's own milestones, on the page's clock.
        const QVariant report
            = eval(v,
                   QStringLiteral(
                       "performance.getEntriesByType('resource').map(function (e) { return Math.round(e.startTime) + "
                       "'+' + Math.round(e.duration) + ' ' + e.transferSize + ' ' + e.name; })"
                       ".concat(performance.getEntriesByType('mark').map(function (e) { return Math.round(e.startTime) "
                       "+ ' ' + e.name; }))"
                       ".concat(['domContentLoaded ' + "
                       "Math.round(performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd),"
                       " 'typeset ' + Math.round(window.__typesetAt - performance.timeOrigin), 'navigation started ' + "
                       "Math.round(performance.timeOrigin - %1) + ' ms after the content was in hand']).join('\\n')")
                       .arg(start),
                   5000);
        std::printf("%s\n", qPrintable(report.toString()));
    }
    return done.value_or(-1);
}

// The lesson screen as the program opens it, signed in against the dev server: from the screen's
// creation to the content answer (the request), from the content answer to MathJax's typesetting
// finished, and the whole wait. The screen starts the web-view module and a page while its request
// is on the way, so these are the figures a user meets. Topic 113: TeX and a JSXGraph figure.
struct ScreenTimes {
    double request = -1, typeset = -1, total = -1;
};

ScreenTimes openScreen()
{
    ScreenTimes times;
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    TopicViewerScreen screen(113);
    screen.resize(900, 700);
    screen.show();
    if (!waitFor([&] { return screen.webView() != nullptr; }, 30000) || !screen.webView()->view())
        return times;
    const qint64 answered = QDateTime::currentMSecsSinceEpoch();
    web::View *view = screen.webView()->view();
    QDeadlineTimer deadline(30000);
    double typesetAt = 0;
    while (!deadline.hasExpired() && typesetAt <= 0) {
        typesetAt = eval(view,
                         QStringLiteral("window.MathJax && MathJax.startup && MathJax.startup.promise ? "
                                        "(MathJax.startup.promise.then(function () { if (!window.__typesetAt) "
                                        "window.__typesetAt = performance.timeOrigin + performance.now(); }), "
                                        "window.__typesetAt || 0) : 0"))
                        .toDouble();
        if (typesetAt < double(start)) // nothing yet, or the document the page showed before
            typesetAt = 0;
        if (typesetAt <= 0)
            pause(20);
    }
    if (qEnvironmentVariableIsSet("LESSON_BENCH_TIMINGS")) {
        const QVariant report = eval(
            view,
            QStringLiteral(
                "'navigation started ' + Math.round(performance.timeOrigin - %1) + ' ms after the content answer, "
                "content loaded at ' + "
                "Math.round(performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd) + "
                "' ms, typeset at ' + Math.round(window.__typesetAt - performance.timeOrigin) + ' ms'")
                .arg(answered),
            5000);
        std::printf("%s\n", qPrintable(report.toString()));
    }
    if (typesetAt > 0) {
        times.request = double(answered - start);
        times.typeset = typesetAt - double(answered);
        times.total = typesetAt - double(start);
    }
    return times;
}

int screenMode(int runs)
{
    vjson::Object body;
    body["username"] = "student";
    body["password"] = "student123";
    body["device"] = "bench";
    try {
        (void)QCoro::waitFor(apiService().post(AppConfig::appLoginUrl(), vjson::Value(body)));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "signing in failed: %s\n", e.what());
        return 1;
    }
    const ScreenTimes first = openScreen();
    pause(300);
    std::printf(
        "lesson screen, first of the run: request %.0f ms, content answer to typeset %.0f ms, whole wait %.0f ms\n",
        first.request, first.typeset, first.total);
    std::vector<double> request, typeset, total;
    for (int i = 0; i < runs; ++i) {
        const ScreenTimes t = openScreen();
        request.push_back(t.request);
        typeset.push_back(t.typeset);
        total.push_back(t.total);
        pause(300);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "lesson screen, later (median of %d): request %.0f ms, content answer to typeset %.0f ms, whole wait %.0f ms\n",
        runs, median(request), median(typeset), median(total));
    return 0;
}

// How long a reader stays on a lesson in the bench.
constexpr int kReadingPauseMs = 10000;
// How long the bench lets the render process tidy up after a closed lesson before it reads the memory
// again: its garbage collector reduces memory once the process has been idle for several seconds.
constexpr int kSettleMs = 20000;
// How long the pointer rests on a topic card before the click in the intent path: a user aiming at
// a card stops on it for a few hundred milliseconds before pressing.
constexpr int kPointerRestMs = 300;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// --paths: each first-lesson path in a fresh process, in rounds, and their medians.
int pathsMode(int runs)
{
    const int rounds = std::max(
        1,
        qEnvironmentVariableIntValue("LESSON_BENCH_REPEAT") ? qEnvironmentVariableIntValue("LESSON_BENCH_REPEAT") : 3);
    const QStringList paths = {QStringLiteral("cold"), QStringLiteral("intent"), QStringLiteral("prepared")};
    QMap<QString, QMap<QString, std::vector<double>>> figures; // path -> figure -> one value per round
    for (int round = 1; round <= rounds; ++round) {
        for (const QString &path : paths) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LESSON_BENCH_QUICK"), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            QStringList args{QString::number(runs)};
            if (path != QLatin1String("cold"))
                args.prepend(QStringLiteral("--") + path);
            child.start(QCoreApplication::applicationFilePath(), args);
            if (!child.waitForFinished(180000) || child.exitCode() != 0) {
                std::fprintf(stderr, "the %s path failed: %s\n", qPrintable(path),
                             child.readAllStandardError().constData());
                return 1;
            }
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                if (!line.startsWith("result "))
                    continue;
                for (const QByteArray &pair : line.mid(7).split(' ')) {
                    const QList<QByteArray> kv = pair.split('=');
                    if (kv.size() == 2)
                        figures[path][QString::fromLatin1(kv[0])].push_back(kv[1].toDouble());
                }
            }
            const auto &f = figures[path];
            if (f.value(QStringLiteral("ratio")).size() != size_t(round)) {
                std::fprintf(stderr, "the %s path printed no result\n", qPrintable(path));
                return 1;
            }
            std::printf("round %d, %-8s first / later median: %5.0f / %4.0f ms = %.2fx\n", round, qPrintable(path),
                        f.value(QStringLiteral("first")).back(), f.value(QStringLiteral("later")).back(),
                        f.value(QStringLiteral("ratio")).back());
            std::fflush(stdout);
        }
    }
    std::printf("\nmedians of %d rounds (each round: one fresh process per path, %d later lessons):\n", rounds, runs);
    std::printf("  %-9s %8s %8s %7s %7s   %s\n", "path", "first", "later", "ratio", "budget",
                "PSS, program and every process it started (MiB): before the click / first lesson open / later "
                "lesson open");
    for (const QString &path : paths) {
        const auto &f = figures[path];
        const char *budget = path == QLatin1String("prepared") ? "1.3x"
            : path == QLatin1String("intent")                  ? "1.5x"
                                                               : "3x";
        std::printf("  %-9s %6.0fms %6.0fms %6.2fx %7s   %.0f / %.0f / %.0f (%.0f processes with a lesson open: "
                    "private %.0f, resident %.0f)\n",
                    qPrintable(path), median(f.value(QStringLiteral("first"))),
                    median(f.value(QStringLiteral("later"))), median(f.value(QStringLiteral("ratio"))), budget,
                    median(f.value(QStringLiteral("pss_before"))), median(f.value(QStringLiteral("pss_first"))),
                    median(f.value(QStringLiteral("pss_later"))), median(f.value(QStringLiteral("processes"))),
                    median(f.value(QStringLiteral("uss_first"))), median(f.value(QStringLiteral("rss_first"))));
    }
    std::printf("(ratios within one run; the machine may be shared: compare paths, repeat for spread)\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Whole lines: the figures share the terminal (and bench/light_until_lesson.sh's file) with the
    // engine's and the program's log lines on stderr, and a block of them cut at a buffer boundary
    // could put a log line inside a figure.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QByteArrayView mode = argc > 1 ? QByteArrayView(argv[1]) : QByteArrayView();
    const bool screen = mode == "--screen";
    const bool prepared = mode == "--prepared";
    const bool intent = mode == "--intent";
    const bool paths = mode == "--paths";
    const int flags = int(screen) + int(prepared) + int(intent) + int(paths);
    const int runs = argc > 1 + flags ? std::max(3, atoi(argv[1 + flags])) : 10;
    if (paths)
        return pathsMode(runs);
    QString origin;
    auto server = startServer(&origin);
    if (!server)
        return 1;
    bench::notOfTheProgram().push_back(server->processId());
    AppConfig::setServerOriginForTesting(origin);
    if (screen) {
        const int status = screenMode(runs);
        server->terminate();
        server->waitForFinished(3000);
        return status;
    }

    const bool quick = qEnvironmentVariableIsSet("LESSON_BENCH_QUICK");
    // Another waiting time for closed lessons' pages, to weigh it against the shipped one in one build.
    const int keepMs = qEnvironmentVariableIntValue("LESSON_BENCH_KEEP_MS");
    const bench::TreeMemory atStart = bench::treeMemory();
    // When the user clicks the lesson (epoch ms).
    qint64 click = 0;
    QWidget card; // the intent path's topic card, watched as the program's cards are
    if (prepared) {
        // What a sign of intent starts, finished, then the user's click a moment later.
        bool ready = false;
        const qint64 warmStart = QDateTime::currentMSecsSinceEpoch();
        lesson_warmup::prepareNow([&] { ready = true; });
        waitFor([&] { return ready; }, 30000);
        std::printf("warm-up (module, page, lesson shell) took %lld ms in the background\n",
                    QDateTime::currentMSecsSinceEpoch() - warmStart);
        pause(1500);
        click = QDateTime::currentMSecsSinceEpoch();
    } else if (intent) {
        // The dashboard's topic card under a pointer that comes to rest on it, then clicks. The click
        // counts from when the user makes it: a loop still busy loading the module makes them wait.
        card.resize(320, 120);
        lesson_warmup::watchIntent(&card);
        card.show();
        pause(200);
        const QPointF inside(160, 60);
        QEnterEvent enter(inside, inside, card.mapToGlobal(inside));
        const qint64 rest = QDateTime::currentMSecsSinceEpoch();
        QApplication::sendEvent(&card, &enter);
        pause(kPointerRestMs);
        click = rest + kPointerRestMs;
    }
    const bench::TreeMemory beforeClick = bench::treeMemory();
    if (click == 0)
        click = QDateTime::currentMSecsSinceEpoch();
    // The lesson screen opens: a warm-up under way hands its page over, a page starts if none waits.
    lesson_warmup::lessonOpens();
    card.hide();
    ContentWebView::prepare(AppConfig::topicPageBaseUrl());
    // The first page of the run: the module is loaded on the way, unless prepared.
    ContentWebView *view = nullptr;
    int index = 0;
    const double first = openAndTypeset(view, click, index++);
    const bench::TreeMemory firstOpen = bench::treeMemory();
    if (keepMs > 0 && web::module())
        web::module()->setWaitingPageKeepMsForTesting(keepMs);
    delete view;
    pause(200);
    const char *pathName = prepared ? "prepared" : intent ? "intent" : "cold";
    std::printf(prepared ? "first lesson of the run, from a prepared state: %.0f ms to typeset\n"
                    : intent
                    ? "first lesson of the run, after the pointer rested on a card for 300 ms: %.0f ms to typeset\n"
                    : "first lesson of the run (module load included): %.0f ms to typeset\n",
                first);

    // Opens the next lesson, leaves it on screen for `readMs`, closes it.
    bench::TreeMemory lastOpen;
    auto open = [&](int readMs = 0) {
        const double ms = openAndTypeset(view, QDateTime::currentMSecsSinceEpoch(), index);
        lastOpen = bench::treeMemory();
        if (qEnvironmentVariableIsSet("LESSON_BENCH_TIMINGS"))
            std::printf("open %d: %.0f ms, all processes %.1f MiB PSS\n", index, ms, lastOpen.pssMiB);
        ++index;
        pause(readMs);
        delete view;
        pause(300);
        return ms;
    };
    struct Memory {
        double self = 0; // the program's resident size
        bench::TreeMemory tree;
    };
    auto memoryNow = [] { return Memory{bench::residentMiB(), bench::treeMemory()}; };
    auto pssLine = [](const char *step, const bench::TreeMemory &m) {
        std::printf("  %-44s %6.1f MiB PSS in %d processes (the program %.1f MiB; private %.1f, resident %.1f)%s\n",
                    step, m.pssMiB, m.processes, m.mainPssMiB, m.ussMiB, m.rssMiB,
                    m.unreadable ? " (some unreadable)" : "");
    };

    if (quick) {
        // Only the first lesson against the later ones, for repeating the first figure many times.
        std::vector<double> later;
        for (int i = 0; i < runs; ++i)
            later.push_back(open());
        const double med = median(later);
        std::printf("first / later median: %.0f / %.0f ms = %.2fx\n", first, med, first / med);
        pssLine("at start", atStart);
        pssLine("before the click", beforeClick);
        pssLine("the first lesson open", firstOpen);
        pssLine("a later lesson open", lastOpen);
        std::printf("result path=%s first=%.1f later=%.1f ratio=%.3f pss_before=%.1f pss_first=%.1f pss_later=%.1f "
                    "uss_first=%.1f rss_first=%.1f processes=%d\n",
                    pathName, first, med, first / med, beforeClick.pssMiB, firstOpen.pssMiB, lastOpen.pssMiB,
                    firstOpen.ussMiB, firstOpen.rssMiB, firstOpen.processes);
        server->terminate();
        server->waitForFinished(3000);
        return 0;
    }
    // Memory after the first open and close, at once and after a reader's pause: the render process
    // collects a closed lesson's garbage in its own time, so the reading at once swings by tens of MiB.
    open();
    const Memory afterFirst = memoryNow();
    pause(kSettleMs);
    const Memory afterFirstSettled = memoryNow();

    // Lessons in a row: the budget's median, and the memory after 20 of them.
    std::vector<double> warm;
    for (int i = 0; i < std::max(runs, 20); ++i) {
        const double ms = open();
        if (i < runs)
            warm.push_back(ms);
    }
    const bench::TreeMemory lessonOpen = lastOpen;
    const Memory afterLast = memoryNow();
    const int lastOfRow = index - 1;
    pause(kSettleMs);
    const Memory afterLastSettled = memoryNow();
    // Lessons that follow one read for a while: what a reader who goes on to the next lesson meets.
    std::vector<double> reading;
    open(kReadingPauseMs);
    for (int i = 0; i < 3; ++i)
        reading.push_back(open(kReadingPauseMs));
    // The last lesson closed, the reader back on a native screen for a minute.
    const int afterMs = qEnvironmentVariableIsSet("LESSON_BENCH_AFTER_MS")
        ? qEnvironmentVariableIntValue("LESSON_BENCH_AFTER_MS")
        : 60000;
    pause(afterMs);
    const bench::TreeMemory afterClosing = bench::treeMemory();
    // What handing the program's freed heap back to the system would give at that moment.
    malloc_trim(0);
    const bench::TreeMemory afterClosingTrimmed = bench::treeMemory();
    // A lesson after that minute: in the page that still waits, or in a render process of its own.
    const bool pageWaited = web::module() && web::module()->hasWaitingPage();
    const double afterMinute = open();

    std::sort(warm.begin(), warm.end());
    std::printf("later lessons, one after another: median %.0f ms to typeset (min %.0f, max %.0f, %zu runs)\n",
                warm[warm.size() / 2], warm.front(), warm.back(), warm.size());
    std::printf("first (%s) / later median: %.0f / %.0f ms = %.2fx%s\n", pathName, first, warm[warm.size() / 2],
                first / warm[warm.size() / 2],
                prepared     ? " (budget 1.3x)"
                    : intent ? " (budget 1.5x)"
                             : " (budget 3x)");
    std::printf("a lesson %d s after the last one closed (%s): %.0f ms = %.2fx the later median\n", afterMs / 1000,
                pageWaited ? "its page still waiting" : "its page gone, a new render process", afterMinute,
                afterMinute / warm[warm.size() / 2]);
    std::sort(reading.begin(), reading.end());
    std::printf("later lessons, each after %d s on the one before: median %.0f ms (min %.0f, max %.0f, %zu runs)\n",
                kReadingPauseMs / 1000, reading[reading.size() / 2], reading.front(), reading.back(), reading.size());
    std::printf("resident memory, the program, after lesson 1 and after lesson %d: %.1f -> %.1f MiB (%+.1f MiB)\n",
                lastOfRow, afterFirst.self, afterLast.self, afterLast.self - afterFirst.self);
    std::printf("  with the web engine's processes (PSS), at once: %.1f -> %.1f MiB (%+.1f MiB); after %d s: %.1f -> "
                "%.1f MiB (%+.1f MiB)\n",
                afterFirst.tree.pssMiB, afterLast.tree.pssMiB, afterLast.tree.pssMiB - afterFirst.tree.pssMiB,
                kSettleMs / 1000, afterFirstSettled.tree.pssMiB, afterLastSettled.tree.pssMiB,
                afterLastSettled.tree.pssMiB - afterFirstSettled.tree.pssMiB);
    std::printf("proportional memory (PSS) of the program and every process it started:\n");
    pssLine("at start", atStart);
    pssLine("before the click", beforeClick);
    pssLine("the first lesson open", firstOpen);
    pssLine(qPrintable(QStringLiteral("lesson %1 open (budget 250 MiB)").arg(lastOfRow)), lessonOpen);
    pssLine(qPrintable(QStringLiteral("%1 s after the last lesson closed").arg(afterMs / 1000)), afterClosing);
    pssLine("  the same, the program's heap trimmed", afterClosingTrimmed);
    std::printf("  (pages of closed lessons wait %d s; a minute after the last lesson its page was %s)\n",
                (keepMs > 0 ? keepMs : web::kWaitingPageKeepMs) / 1000, pageWaited ? "still waiting" : "gone");
    server->terminate();
    server->waitForFinished(3000);
    return 0;
}
