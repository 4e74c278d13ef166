#pragma once
// What both screenshot drivers share: waiting on the event loop, and a scene that starts the real
// program afresh with its own preferences (language, theme) and an in-memory secret store.
#include "app/root_window.h"
#include "app/velmora_app.h"
#include "core/config/app_config.h"
#include "core/router/router.h"
#include "core/services/storage_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

namespace shots {

inline void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
}

inline bool waitUntil(const std::function<bool()> &done, int ms = 8000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

template<typename T>
inline T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Reads "--origin URL --out DIR", points the program at the origin and makes the folder; false
// (with the usage printed) when either is missing.
inline bool readArguments(const char *tool, QString &outDir)
{
    const QStringList args = QCoreApplication::arguments();
    const int o = int(args.indexOf(QStringLiteral("--origin")));
    const int d = int(args.indexOf(QStringLiteral("--out")));
    if (o < 0 || d < 0 || o + 1 >= args.size() || d + 1 >= args.size()) {
        std::fprintf(stderr, "usage: %s --origin URL --out DIR\n", tool);
        return false;
    }
    AppConfig::setServerOriginForTesting(args[o + 1]);
    outDir = args[d + 1];
    QDir().mkpath(outDir);
    return true;
}

struct SceneBase {
    QTemporaryDir dir;
    std::unique_ptr<VelmoraApp> app = std::make_unique<VelmoraApp>();

    SceneBase(const char *language, const char *theme, QSize size)
    {
        const QString prefs = dir.filePath(QStringLiteral("preferences.json"));
        {
            StorageService seed(std::make_unique<MemorySecretStore>(), prefs);
            run(seed.init());
            seed.setLanguage(QString::fromLatin1(language));
            seed.setThemeMode(QString::fromLatin1(theme));
        }
        run(app->start(std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(), prefs)));
        app->window()->resize(size);
        waitUntil([&] { return app->router()->location() == QLatin1String("/login"); });
        pump(300);
    }

    // Saves the window to path and prints it.
    void grabTo(const QString &path) const
    {
        if (!app->window()->grab().save(path))
            std::fprintf(stderr, "could not write %s\n", qUtf8Printable(path));
        else
            std::printf("%s\n", qUtf8Printable(path));
    }

    template<typename W>
    W *find() const
    {
        return app->window()->findChild<W *>();
    }
};

} // namespace shots
