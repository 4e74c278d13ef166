// Lesson page figures, offline, against the dev server on a free port:
//  - a lesson of 30 inline formulas, one display formula and a JSXGraph figure, from the content
//    answer in hand to MathJax's first typesetting finished (its startup promise): the first page of
//    the run (web-view module load included), then the median of later opens;
//  - the same after a reader's pause on the lesson before;
//  - resident memory after 20 lesson opens and closes, against after the first.
//  - with --screen, the lesson screen as the program opens it (see openScreen).
//  - with --prepared, the first lesson opened from a prepared state: the warm-up that a page one
//    click from a lesson runs once the user pauses there (features/lesson/export/lesson_warmup.h)
//    has finished, then the first lesson; printed against the median of later lessons, as a ratio
//    (budget 1.3x).
// Run: build/bench/lesson_bench [--screen | --prepared] [runs]  (QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 as root).
// LESSON_BENCH_QUICK=1 prints only the first lesson against the median of `runs` later ones (no memory
// or reading figures), so the first figure, a single sample per process, can be repeated cheaply;
// LESSON_BENCH_TIMINGS=1 adds where each lesson's time went.
#include "bench_dev_server.h"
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
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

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

long rssKiB(int pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// This process and every process below it (the web engine's zygote and render processes).
long treeRssKiB()
{
    const int self = int(QCoreApplication::applicationPid());
    std::vector<int> tree{self};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const int pid = entry.toInt(&ok);
            if (!ok || std::find(tree.begin(), tree.end(), pid) != tree.end())
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray s = stat.readAll();
            const int ppid = s.mid(s.lastIndexOf(')') + 2).split(' ').value(1).toInt();
            if (std::find(tree.begin(), tree.end(), ppid) != tree.end()) {
                tree.push_back(pid);
                grew = true;
            }
        }
    }
    long sum = 0;
    for (int pid : tree)
        sum += rssKiB(pid);
    return sum;
}

// How long a reader stays on a lesson in the bench.
constexpr int kReadingPauseMs = 10000;
// How long the bench lets the render process tidy up after a closed lesson before it reads the memory
// again: its garbage collector reduces memory once the process has been idle for several seconds.
constexpr int kSettleMs = 20000;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QString origin;
    auto server = startServer(&origin);
    if (!server)
        return 1;
    AppConfig::setServerOriginForTesting(origin);
    const bool screen = argc > 1 && QByteArrayView(argv[1]) == "--screen";
    const bool prepared = argc > 1 && QByteArrayView(argv[1]) == "--prepared";
    const int flags = int(screen) + int(prepared);
    const int runs = argc > 1 + flags ? std::max(3, atoi(argv[1 + flags])) : 10;
    if (screen) {
        const int status = screenMode(runs);
        server->terminate();
        server->waitForFinished(3000);
        return status;
    }

    if (prepared) {
        // What a page one click from a lesson does while the user looks at it, then the user's click
        // a moment later.
        bool ready = false;
        const qint64 warmStart = QDateTime::currentMSecsSinceEpoch();
        lesson_warmup::prepareNow([&] { ready = true; });
        waitFor([&] { return ready; }, 30000);
        std::printf("warm-up (module, page, lesson shell) took %lld ms in the background\n",
                    QDateTime::currentMSecsSinceEpoch() - warmStart);
        pause(1500);
    }
    // The first page of the run: the module is loaded on the way, unless prepared.
    ContentWebView *view = nullptr;
    int index = 0;
    const double first = openAndTypeset(view, QDateTime::currentMSecsSinceEpoch(), index++);
    delete view;
    pause(200);
    std::printf(prepared ? "first lesson of the run, from a prepared state: %.0f ms to typeset\n"
                         : "first lesson of the run (module load included): %.0f ms to typeset\n",
                first);

    // Opens the next lesson, leaves it on screen for `readMs`, closes it.
    auto open = [&](int readMs = 0) {
        const double ms = openAndTypeset(view, QDateTime::currentMSecsSinceEpoch(), index);
        if (qEnvironmentVariableIsSet("LESSON_BENCH_TIMINGS"))
            std::printf("open %d: %.0f ms, all processes %.1f MiB\n", index, ms, treeRssKiB() / 1024.0);
        ++index;
        pause(readMs);
        delete view;
        pause(300);
        return ms;
    };
    struct Memory {
        long self = 0, tree = 0;
    };
    auto memoryNow = [] { return Memory{rssKiB(int(QCoreApplication::applicationPid())), treeRssKiB()}; };

    if (qEnvironmentVariableIsSet("LESSON_BENCH_QUICK")) {
        // Only the first lesson against the later ones, for repeating the first figure many times.
        std::vector<double> later;
        for (int i = 0; i < runs; ++i)
            later.push_back(open());
        std::sort(later.begin(), later.end());
        const double median = later[later.size() / 2];
        std::printf("first / later median: %.0f / %.0f ms = %.2fx\n", first, median, first / median);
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
    const Memory afterLast = memoryNow();
    const int lastOfRow = index - 1;
    pause(kSettleMs);
    const Memory afterLastSettled = memoryNow();
    // Lessons that follow one read for a while: what a reader who goes on to the next lesson meets.
    std::vector<double> reading;
    open(kReadingPauseMs);
    for (int i = 0; i < 3; ++i)
        reading.push_back(open(kReadingPauseMs));

    std::sort(warm.begin(), warm.end());
    std::printf("later lessons, one after another: median %.0f ms to typeset (min %.0f, max %.0f, %zu runs)\n",
                warm[warm.size() / 2], warm.front(), warm.back(), warm.size());
    std::printf("first %s / later median: %.0f / %.0f ms = %.2fx%s\n", prepared ? "(prepared)" : "(cold)", first,
                warm[warm.size() / 2], first / warm[warm.size() / 2], prepared ? " (budget 1.3x)" : "");
    std::sort(reading.begin(), reading.end());
    std::printf("later lessons, each after %d s on the one before: median %.0f ms (min %.0f, max %.0f, %zu runs)\n",
                kReadingPauseMs / 1000, reading[reading.size() / 2], reading.front(), reading.back(), reading.size());
    auto mib = [](long kib) { return kib / 1024.0; };
    std::printf("resident memory, the program, after lesson 1 and after lesson %d: %.1f -> %.1f MiB (%+.1f MiB)\n",
                lastOfRow, mib(afterFirst.self), mib(afterLast.self), mib(afterLast.self - afterFirst.self));
    std::printf("  with the web engine's processes, at once: %.1f -> %.1f MiB (%+.1f MiB); after %d s: %.1f -> %.1f "
                "MiB (%+.1f MiB)\n",
                mib(afterFirst.tree), mib(afterLast.tree), mib(afterLast.tree - afterFirst.tree), kSettleMs / 1000,
                mib(afterFirstSettled.tree), mib(afterLastSettled.tree),
                mib(afterLastSettled.tree - afterFirstSettled.tree));
    server->terminate();
    server->waitForFinished(3000);
    return 0;
}
