// Signed-in start: the program started with a stored session, up to the first paint of a topic tile
// on the home (the dashboard painted with its data from the server). bench/signed_in_start.sh
// times it from outside, process start included.
//
//   signed_in_start_probe --origin URL --prefs FILE --login USER PASSWORD
//       signs in once and stores the session's preferences in FILE; prints the token and the
//       cookie on two lines for the caller to hand back on standard input (they never go to disk);
//   signed_in_start_probe --origin URL --prefs FILE [--splash-pauses]
//       reads the two lines, starts the program with them in its secret store and exits at the
//       first painted topic tile. The splash's two pauses (1.5 s together) are skipped unless
//       --splash-pauses is given, so the figure is the program's own work.
#include "app/velmora_app.h"
#include "core/config/app_config.h"
#include "core/services/secret_store.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "features/dashboard/widgets/topic_card.h"
#include "features/splash/screens/splash_screen.h"

#include <QApplication>
#include <QCoroTask>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class FirstTile : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<TopicCard *>(watched))
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

QString arg(const QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    AppConfig::setServerOriginForTesting(arg(args, QStringLiteral("--origin")));
    const QString prefs = arg(args, QStringLiteral("--prefs"));

    if (args.contains(QStringLiteral("--login"))) {
        auto store = std::make_unique<MemorySecretStore>();
        MemorySecretStore *secrets = store.get();
        StorageService storage(std::move(store), prefs);
        QCoro::waitFor(storage.init());
        AuthProvider auth(storage);
        const qsizetype i = args.indexOf(QStringLiteral("--login"));
        if (i + 2 >= args.size() || !QCoro::waitFor(auth.login(args[i + 1], args[i + 2]))) {
            std::fprintf(stderr, "sign-in failed\n");
            return 1;
        }
        QCoreApplication::processEvents();
        std::printf("%s\n%s\n", qPrintable(secrets->values().value(QStringLiteral("auth_token"))),
                    qPrintable(secrets->values().value(QStringLiteral("session_cookie"))));
        return 0;
    }

    std::string token, cookie;
    std::getline(std::cin, token);
    std::getline(std::cin, cookie);
    if (!args.contains(QStringLiteral("--splash-pauses")))
        SplashScreen::setDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    FirstTile watcher;
    app.installEventFilter(&watcher);
    VelmoraApp::prepare(app);
    auto store = std::make_unique<MemorySecretStore>();
    QCoro::waitFor(store->write(QStringLiteral("auth_token"), QString::fromStdString(token)));
    QCoro::waitFor(store->write(QStringLiteral("session_cookie"), QString::fromStdString(cookie)));
    VelmoraApp root;
    QCoro::connect(root.start(std::make_unique<StorageService>(std::move(store), prefs)), &app, [] {});
    QTimer::singleShot(10000, &app, [] {
        std::fprintf(stderr, "no topic tile within 10 s\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
