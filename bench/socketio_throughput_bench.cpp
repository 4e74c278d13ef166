// Events per second that the chat channel receives from a real socket.io server: the dev server
// emits a burst of small chat:message events to the signed-in user as fast as it can, and the time
// runs from the burst request to the last event delivered to a listener. A plain program rather
// than a Google Benchmark case, because one run is a whole conversation with a server.
//
//   socketio_throughput_bench --origin http://127.0.0.1:PORT [--count 100000] [--runs 3] [--via socket.io]
//
// With --via socket.io the server emits every event through socket.io instead of writing frames
// it encoded beforehand; the figure then mostly shows how fast the server can emit.
//
// Prints one line per run and a final "RESULT <events/s>" line (the median) for scripts.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Args {
    QString origin;
    int count = 100000;
    int runs = 3;
    QString via = QStringLiteral("frames");
};

Args parseArgs(const QStringList &argv)
{
    Args a;
    for (int i = 1; i + 1 < argv.size(); i += 2) {
        if (argv[i] == QLatin1String("--origin"))
            a.origin = argv[i + 1];
        else if (argv[i] == QLatin1String("--count"))
            a.count = argv[i + 1].toInt();
        else if (argv[i] == QLatin1String("--runs"))
            a.runs = argv[i + 1].toInt();
        else if (argv[i] == QLatin1String("--via"))
            a.via = argv[i + 1];
    }
    return a;
}

// Runs the event loop until `done` holds or `ms` pass; false on time-out. `done` is checked
// whenever `poke` is called (from the callbacks that change it), so the loop sleeps in between
// exactly as the application's own loop does.
class Waiter {
public:
    template<typename Pred>
    bool run(Pred done, int ms)
    {
        if (done())
            return true;
        m_done = done;
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
        const bool ok = m_done();
        m_done = nullptr;
        return ok;
    }
    void poke()
    {
        if (m_loop && m_done && m_done())
            m_loop->quit();
    }

private:
    std::function<bool()> m_done;
    QEventLoop *m_loop = nullptr;
};

void requestBurst(QNetworkAccessManager &nam, const Args &args, qint64 userId, int count)
{
    QNetworkRequest req(QUrl(args.origin + QStringLiteral("/__admin/socket/burst")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QString body
        = QStringLiteral(R"({"userId": %1, "count": %2, "via": "%3"})").arg(userId).arg(count).arg(args.via);
    QNetworkReply *reply = nam.post(req, body.toUtf8());
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Args args = parseArgs(app.arguments());
    if (args.origin.isEmpty() || args.count <= 0 || args.runs <= 0) {
        std::fprintf(stderr, "usage: %s --origin http://127.0.0.1:PORT [--count N] [--runs R] [--via socket.io]\n",
                     argv[0]);
        return 2;
    }
    AppConfig::setServerOriginForTesting(args.origin);

    qint64 userId = 0;
    try {
        vjson::Object body;
        body.emplace("username", "student");
        body.emplace("password", "student123");
        body.emplace("device", "windows");
        const vjson::Value answer
            = QCoro::waitFor(apiService().post(AppConfig::appLoginUrl(), vjson::Value(std::move(body))));
        const vjson::Object &o = answer.get_object();
        apiService().setToken(vjson::reqString(o, {"token"}));
        userId = vjson::reqInt(vjson::reqObject(o, {"user"}), {"user_id"});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sign-in failed: %s\n", e.what());
        return 1;
    }

    ChatSocketService &channel = chatSocketService();
    Waiter waiter;
    qint64 received = 0;
    channel.on(QStringLiteral("chat:message"), [&](const vjson::Value &) {
        ++received;
        waiter.poke();
    });
    QObject::connect(&channel, &Notifier::changed, &channel, [&] { waiter.poke(); });
    channel.connect();
    if (!waiter.run([&] { return channel.isConnected(); }, 10000)) {
        std::fprintf(stderr, "could not connect to %s\n", qUtf8Printable(args.origin));
        return 1;
    }

    QNetworkAccessManager nam;
    auto burst = [&](int count) -> double {
        received = 0;
        QElapsedTimer t;
        t.start();
        requestBurst(nam, args, userId, count);
        if (!waiter.run([&] { return received >= count; }, 120000))
            return -1;
        return double(t.nsecsElapsed()) / 1e9;
    };

    if (burst(std::min(args.count, 2000)) < 0) { // warm-up: connections, allocator, caches
        std::fprintf(stderr, "warm-up burst did not arrive\n");
        return 1;
    }
    std::vector<double> rates;
    for (int run = 1; run <= args.runs; ++run) {
        const double seconds = burst(args.count);
        if (seconds < 0) {
            std::fprintf(stderr, "run %d: only %lld of %d events arrived\n", run, static_cast<long long>(received),
                         args.count);
            return 1;
        }
        rates.push_back(args.count / seconds);
        std::printf("velmora run %d: %d events in %.1f ms = %.0f events/s\n", run, args.count, seconds * 1000,
                    rates.back());
    }
    std::sort(rates.begin(), rates.end());
    std::printf("RESULT %.0f\n", rates[rates.size() / 2]);
    channel.disconnect();
    return 0;
}
