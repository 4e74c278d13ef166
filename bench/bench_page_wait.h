#pragma once
// Waiting on a web page in a benchmark. Waiting runs the event loop for real: QTest's waits sleep
// between rounds of events, and the web engine asks this thread about every request the page makes
// (the request interceptor), so a page timed under them takes hundreds of milliseconds longer than
// in the program.
#include "core/widgets/web_module.h"

#include <QEventLoop>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

inline bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    tick.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs script in the page and waits for its answer (an invalid value if none came in time).
inline QVariant eval(web::View *view, const QString &script, int timeoutMs = 1000)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->runJavaScript(script, [answer](const QVariant &r) { *answer = r; });
    (void)waitFor([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QVariant());
}
