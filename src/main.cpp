#include "app/velmora_app.h"
#include "core/logging/log_categories.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    vlog::installPlainHandler();
    QApplication app(argc, argv);
    return VelmoraApp::run(app);
}
