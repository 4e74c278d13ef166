// The first signed-in web page of a run (the Global Test), offline, against the dev server on a free
// port: from the page's creation to the site showing the signed-in user's name, and the part of it
// spent on the cookie step (creation to the view existing). Each figure is the first page of a
// fresh process, so the run starts itself once per sample.
//  - default: the Global Test is the first web page of the run (web-view module load included);
//  - --after-lesson: a lesson was shown and closed first (module loaded, a page waiting).
// Run: build/bench/signed_in_page_bench [--after-lesson] [runs]
//      (QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 as root).
#include "bench_dev_server.h"
#include "bench_page_wait.h"
#include "core/config/app_config.h"
#include "core/json/json.h"
#include "core/services/api_service.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/web_module.h"
#include "features/webpages/screens/authed_web_page.h"

#include <QApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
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

// One sample in this process; prints "cookie-step-ms signed-in-ms".
int sample(bool afterLesson)
{
    QString origin;
    auto server = startServer(&origin);
    if (!server)
        return 1;
    AppConfig::setServerOriginForTesting(origin);
    vjson::Object body;
    body["username"] = "student";
    body["password"] = "student123";
    body["device"] = "bench";
    (void)QCoro::waitFor(apiService().post(AppConfig::appLoginUrl(), vjson::Value(body)));
    if (afterLesson) {
        auto *lesson = new ContentWebView(QStringLiteral("<p>lesson</p>"), AppConfig::topicPageBaseUrl(), {}, {});
        lesson->resize(900, 700);
        lesson->show();
        (void)waitFor([&] { return lesson->view() && eval(lesson->view(), QStringLiteral("1")).toInt() == 1; }, 30000);
        delete lesson;
        waitFor([] { return false; }, 500);
    }
    QElapsedTimer clock;
    clock.start();
    AuthedWebPage page(AppConfig::globalTestUrl(), QStringLiteral("Global Test"), std::nullopt, std::nullopt);
    page.resize(900, 700);
    page.show();
    if (!waitFor([&] { return page.view() != nullptr; }, 30000))
        return 1;
    const qint64 cookieStep = clock.elapsed();
    if (!waitFor(
            [&] {
                return eval(page.view(),
                            QStringLiteral("(document.getElementById('user-name') || {}).textContent || ''"))
                           .toString()
                    == QStringLiteral("Aigerim Sadykova");
            },
            30000))
        return 1;
    std::printf("%lld %lld\n", cookieStep, clock.elapsed());
    server->terminate();
    server->waitForFinished(3000);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool afterLesson = args.removeAll(QStringLiteral("--after-lesson")) > 0;
    if (args.removeAll(QStringLiteral("--sample")) > 0)
        return sample(afterLesson);
    const int runs = args.isEmpty() ? 5 : std::max(1, args.first().toInt());
    std::vector<double> cookie, total;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        QStringList childArgs{QStringLiteral("--sample")};
        if (afterLesson)
            childArgs << QStringLiteral("--after-lesson");
        child.start(app.applicationFilePath(), childArgs);
        child.waitForFinished(120000);
        const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u' ');
        if (child.exitCode() != 0 || figures.size() != 2) {
            std::fprintf(stderr, "sample %d failed\n", i);
            continue;
        }
        cookie.push_back(figures[0].toDouble());
        total.push_back(figures[1].toDouble());
    }
    if (total.empty())
        return 1;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("first signed-in page of the run%s, median of %zu: cookie step %.0f ms, signed-in page shown %.0f ms\n",
                afterLesson ? " (after a lesson)" : "", total.size(), median(cookie), median(total));
    return 0;
}
