// The program as shipped (the executable's own entry: command line, single-instance check, log
// file, storage, window), ending as soon as the splash screen has painted its first frame.
#include "app/velmora_app.h"
#include "features/splash/screens/splash_screen.h"

#include <QApplication>

namespace {
class FirstSplashFrame : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event loop ends as this paint returns to it: what the program leaves for after its
        // first frame (the window icon, the desktop notifier) is not part of the figure.
        if (event->type() == QEvent::Paint && qobject_cast<SplashScreen *>(watched))
            QCoreApplication::quit();
        return false;
    }
};

// Runs inside the application object's constructor: the only way in without changing the entry.
void watchFirstFrame()
{
    static FirstSplashFrame watcher;
    QCoreApplication::instance()->installEventFilter(&watcher);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstFrame)

int main(int argc, char **argv) { return VelmoraApp::exec(argc, argv); }
