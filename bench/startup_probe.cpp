// The program's real start-up (the same steps as the shipped executable), ending as soon as the
// splash screen has painted its first frame.
#include "app/velmora_app.h"
#include "core/services/secret_store.h"
#include "core/services/storage_service.h"
#include "features/splash/screens/splash_screen.h"

#include <QApplication>
#include <QTimer>

namespace {
class FirstSplashFrame : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<SplashScreen *>(watched))
            QTimer::singleShot(0, qApp, &QCoreApplication::quit); // right after this paint
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstSplashFrame watcher;
    app.installEventFilter(&watcher);
    VelmoraApp::prepare(app);
    VelmoraApp root;
    QCoro::connect(root.start(std::make_unique<StorageService>(std::make_unique<KeychainSecretStore>())), &app, [] {});
    return app.exec();
}
