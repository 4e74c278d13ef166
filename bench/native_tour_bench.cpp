// Memory of a signed-in student who stays on the dashboard for 30 s, then visits every native
// destination (courses, the topic catalogue, planner, messages, exams, reports, requests, profile,
// settings) without opening a lesson, against the dev server, with the program as shipped: the
// lesson warm-up on (features/lesson/export/lesson_warmup.h). At each step: the program's resident
// size, and the proportional memory (PSS) of the program and every process it started. Budgets, as
// long as the user has shown no sign that a lesson is coming: at most 60 MiB resident and 80 MiB PSS.
//
// Last, a course: a course open is a sign that a lesson is next, so the web engine starts there;
// the step shows what that costs, apart from the native screens.
//
// Also prints where the memory goes: resident memory after each step of start-up, the heap's use
// against its resident size (mallinfo2), and the process's mappings grouped by what they hold
// (/proc/self/smaps: the heap, anonymous memory, Qt, ICU, fonts, other libraries).
// Run: build/bench/native_tour_bench [--without-warmup] [--settle-ms N]  (QT_QPA_PLATFORM=offscreen).
// NATIVE_TOUR_DASHBOARD_MS shortens the stay on the dashboard for quick runs; --without-warmup is
// for diagnosis only.
#include "app/root_window.h"
#include "app/velmora_app.h"
#include "bench_dev_server.h"
#include "bench_measure.h"
#include "core/config/app_config.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/services/secret_store.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/widgets/web_module.h"
#include "features/lesson/export/lesson_warmup.h"
#include "features/splash/screens/splash_screen.h"

#include <QApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <malloc.h>

namespace {

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double statusMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Resident memory by what the mapping holds.
void printMappings()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QMap<QString, double> kib;
    QMap<QString, double> fonts;
    QString group;
    QString name;
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ "));
    for (const QByteArray &raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (header.match(line).hasMatch()) {
            const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
            name = parts.size() >= 6 ? parts.mid(5).join(u' ') : QString();
            if (name.isEmpty())
                group = QStringLiteral("anonymous (heap arenas, caches, pixmaps)");
            else if (name == u"[heap]")
                group = QStringLiteral("[heap] (main malloc arena)");
            else if (name.startsWith(u'['))
                group = QStringLiteral("stacks and kernel pages ") + name;
            else if (name.contains(QStringLiteral("libQt6")))
                group = QStringLiteral("Qt libraries");
            else if (name.contains(QStringLiteral("libicu")))
                group = QStringLiteral("ICU libraries and data");
            else if (name.endsWith(QStringLiteral(".ttf")) || name.endsWith(QStringLiteral(".otf"))
                     || name.contains(QStringLiteral("fonts")))
                group = QStringLiteral("font files");
            else if (name.contains(QStringLiteral("velmora")) || name.contains(QStringLiteral("native_tour")))
                group = QStringLiteral("the program");
            else if (name.contains(QStringLiteral(".so")))
                group = QStringLiteral("other libraries");
            else
                group = QStringLiteral("other files ") + name.section(u'/', -1);
        } else if (line.startsWith(QStringLiteral("Rss:"))) {
            const double v = line.mid(4).trimmed().split(u' ').first().toDouble();
            kib[group] += v;
            if (group == u"font files")
                fonts[name.section(u'/', -1)] += v;
        }
    }
    QList<QPair<double, QString>> order;
    for (auto it = kib.begin(); it != kib.end(); ++it)
        order.append({it.value(), it.key()});
    std::sort(order.begin(), order.end(), [](auto &a, auto &b) { return a.first > b.first; });
    std::printf("where the resident memory is (smaps Rss):\n");
    for (const auto &[v, g] : order)
        if (v >= 256)
            std::printf("  %7.1f MiB  %s\n", v / 1024.0, qPrintable(g));
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        std::printf("             font %s: %.1f MiB\n", qPrintable(it.key()), it.value() / 1024.0);
}

void printHeap()
{
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    std::printf("heap: %.1f MiB in use, %.1f MiB free in the arenas, %.1f MiB in mmapped blocks\n",
                double(m.uordblks) / 1048576.0, double(m.fordblks) / 1048576.0, double(m.hblkhd) / 1048576.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool withWarmup = !args.contains(QStringLiteral("--without-warmup"));
    const int dashboardMs = qEnvironmentVariableIsSet("NATIVE_TOUR_DASHBOARD_MS")
        ? qEnvironmentVariableIntValue("NATIVE_TOUR_DASHBOARD_MS")
        : 30000;
    const qsizetype settleAt = args.indexOf(QStringLiteral("--settle-ms"));
    const int settleMs = settleAt >= 0 && settleAt + 1 < args.size() ? args[settleAt + 1].toInt() : 1500;
    lesson_warmup::setEnabled(withWarmup);
    const double bare = bench::residentMiB();

    QString origin;
    auto server = startServer(&origin);
    if (!server)
        return 1;
    bench::notOfTheProgram().push_back(server->processId());
    AppConfig::setServerOriginForTesting(origin);
    QTemporaryDir dir;
    const QString prefs = dir.filePath(QStringLiteral("prefs.json"));

    // Sign in once, in a process of its own (the signed-in start probe), as a stored session that
    // the program then restores: the token and the cookie come back on standard output.
    QProcess login;
    login.start(QCoreApplication::applicationDirPath() + QStringLiteral("/signed_in_start_probe"),
                {QStringLiteral("--origin"), origin, QStringLiteral("--prefs"), prefs, QStringLiteral("--login"),
                 QStringLiteral("student"), QStringLiteral("student123")});
    if (!login.waitForFinished(30000) || login.exitCode() != 0) {
        std::fprintf(stderr, "sign-in failed: %s\n", login.readAllStandardError().constData());
        return 1;
    }
    const QList<QByteArray> lines = login.readAllStandardOutput().split('\n');
    QHash<QString, QString> secrets;
    secrets.insert(QStringLiteral("auth_token"), QString::fromUtf8(lines.value(0)));
    secrets.insert(QStringLiteral("session_cookie"), QString::fromUtf8(lines.value(1)));

    SplashScreen::setDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    VelmoraApp::prepare(app);
    const double prepared = bench::residentMiB();
    auto store = std::make_unique<MemorySecretStore>();
    for (auto it = secrets.constBegin(); it != secrets.constEnd(); ++it)
        QCoro::waitFor(store->write(it.key(), it.value()));
    VelmoraApp root;
    QCoro::connect(root.start(std::make_unique<StorageService>(std::move(store), prefs)), &app, [] {});
    // The tour runs inside the program's event loop, as the program itself runs.
    QTimer::singleShot(0, &app, [&] {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && !(root.router() && root.router()->location() == routes::dashboard()))
            pause(20);
        if (!root.router() || root.router()->location() != routes::dashboard()) {
            std::fprintf(stderr, "the dashboard did not open (at %s)\n",
                         root.router() ? qPrintable(root.router()->location()) : "no router");
            QCoreApplication::exit(1);
            return;
        }
        pause(dashboardMs);
        const bench::TreeMemory homeTree = bench::treeMemory(); // before the resident figure trims the heap
        const double home = bench::residentMiB();

        std::printf("resident memory: bare QApplication %.1f MiB, after fonts and theme (prepare) %.1f MiB, "
                    "dashboard with its data %.1f MiB\n",
                    bare, prepared, home);
        auto line = [](const QString &step, double resident, const bench::TreeMemory &tree) {
            std::printf("  %-28s %6.1f MiB resident, %6.1f MiB PSS in %d process%s (private %.1f, resident %.1f)%s, "
                        "%d widgets alive\n",
                        qPrintable(step), resident, tree.pssMiB, tree.processes, tree.processes == 1 ? "" : "es",
                        tree.ussMiB, tree.rssMiB, tree.unreadable ? " (some unreadable)" : "",
                        int(QApplication::allWidgets().size()));
        };
        line(QStringLiteral("dashboard after %1 s").arg(dashboardMs / 1000.0), home, homeTree);
        const QStringList tour
            = {routes::courses(), routes::browseTopics(), routes::planner(), routes::messages(), routes::exams(),
               routes::reports(), routes::requests(),     routes::profile(), routes::settings(), routes::dashboard()};
        double highest = home;
        bench::TreeMemory highestTree = homeTree;
        auto visit = [&](const QString &location) {
            // Navigates from inside the waiting loop, as a click does from the program's loop: pages
            // left behind are deleted later, and a nested loop never runs deletions posted from
            // outside it, so a go() made here would keep every visited page alive for the tour.
            QTimer::singleShot(0, &app, [&root, location] { root.router()->go(location); });
            pause(settleMs);
            root.window()->grab(); // one full paint of what is shown
        };
        for (const QString &location : tour) {
            visit(location);
            const bench::TreeMemory tree = bench::treeMemory();
            const double now = bench::residentMiB();
            highest = std::max(highest, now);
            if (tree.pssMiB > highestTree.pssMiB)
                highestTree = tree;
            line(location, now, tree);
        }
        const bench::TreeMemory afterTree = bench::treeMemory();
        const double after = bench::residentMiB();
        const bool loaded = web::isModuleLoaded();
        std::printf("after the tour: %.1f MiB resident (highest after a step %.1f MiB, peak VmHWM %.1f MiB), budget 60 "
                    "MiB: %s; %.1f MiB PSS in %d processes (highest after a step %.1f MiB), budget 80 MiB: %s\n",
                    after, highest, statusMiB("VmHWM:"), after <= 60 ? "within" : "OVER", afterTree.pssMiB,
                    afterTree.processes, highestTree.pssMiB, afterTree.pssMiB <= 80 ? "within" : "OVER");
        std::printf("web module loaded during the tour: %s (warm-up %s)\n", loaded ? "yes" : "no",
                    withWarmup ? "on, as shipped" : "off, for diagnosis");
        printHeap();
        printMappings();

        // A course: a sign that a lesson is next. The web engine starts (after the keyboard has been
        // quiet a moment), a page waits for the lesson.
        visit(routes::course(1));
        pause(5000);
        const bench::TreeMemory courseTree = bench::treeMemory();
        line(QStringLiteral("%1, 5 s later").arg(routes::course(1)), bench::residentMiB(), courseTree);
        std::printf("web module loaded on the course: %s\n", web::isModuleLoaded() ? "yes" : "no");
        QCoreApplication::exit(0);
    });
    const int status = app.exec();
    server->terminate();
    server->waitForFinished(3000);
    return status;
}
