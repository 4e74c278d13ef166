#include "app/velmora_app.h"
#include "core/logging/log_categories.h"
#include "core/platform/command_line.h"
#include "core/platform/single_instance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    vlog::installPlainHandler();
    // --help, --version and mistakes are answered before anything needs a display.
    if (const std::optional<int> answered = command_line::handle(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    // A second launch hands over to the running client, which raises its window.
    SingleInstance instance(SingleInstance::defaultName());
    if (instance.claim() == SingleInstance::Role::HandedOver)
        return 0;
    return VelmoraApp::run(app, &instance);
}
