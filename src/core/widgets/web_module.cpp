#include "core/widgets/web_module.h"

#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/state/session_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace web {

namespace {

struct Loaded {
    bool tried = false;
    Module *module = nullptr;
    QString error;
    QString pretendedError; // tests: the module is missing
};

Loaded &slot()
{
    static Loaded loaded;
    return loaded;
}

QStringList searchDirs()
{
    QStringList dirs;
    if (QCoreApplication::instance()) {
        dirs << QCoreApplication::applicationDirPath();
#ifdef VELMORA_WEB_MODULE_RELDIR
        // The installed layout: <prefix>/bin/velmora and <prefix>/lib/velmora/libvelmora_web.so.
        dirs << QDir::cleanPath(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VELMORA_WEB_MODULE_RELDIR)));
#endif
    }
#ifdef VELMORA_WEB_MODULE_DIR
    // The build tree, for the tests and tools that run from their own folders.
    dirs << QStringLiteral(VELMORA_WEB_MODULE_DIR);
#endif
    dirs.removeDuplicates();
    return dirs;
}

void load(Loaded &l)
{
    QStringList tried;
    for (const QString &dir : searchDirs()) {
        // The library stays mapped for the rest of the run: views it made may outlive any owner.
        auto *lib = new QLibrary(QDir(dir).filePath(QStringLiteral("velmora_web")));
        if (!lib->load()) {
            tried << lib->errorString();
            delete lib;
            continue;
        }
        auto factory = reinterpret_cast<VelmoraWebModuleFactory>(lib->resolve("velmoraWebModule"));
        if (!factory) {
            tried << QStringLiteral("%1: no entry point").arg(lib->fileName());
            continue;
        }
        const QByteArray moduleDir = QFileInfo(lib->fileName()).absolutePath().toUtf8();
        l.module = factory(kModuleAbi, moduleDir.constData());
        if (!l.module) {
            tried << QStringLiteral("%1: built for another version").arg(lib->fileName());
            continue;
        }
        return;
    }
    l.error = QStringLiteral("The web view module could not be loaded: ") + tried.join(QStringLiteral("; "));
    qCWarning(lcWeb).noquote() << l.error;
}

} // namespace

Module *module(QString *error)
{
    Loaded &l = slot();
    if (!l.pretendedError.isEmpty()) {
        if (error)
            *error = l.pretendedError;
        return nullptr;
    }
    if (!l.tried) {
        l.tried = true;
        load(l);
        // The web profile holds the signed-in user's session cookie, and whatever their pages
        // cached or stored: it goes when the user does, so the next user's pages never see it.
        if (l.module)
            SessionScope::addEndHook([] {
                if (Module *m = slot().module)
                    m->forgetSession(QUrl(AppConfig::serverOrigin()));
            });
    }
    if (error)
        *error = l.error;
    return l.module;
}

bool isModuleLoaded() { return slot().module != nullptr; }

void pretendMissingForTesting(const QString &error) { slot().pretendedError = error; }

} // namespace web
