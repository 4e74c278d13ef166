#pragma once
// Start-up: the window, local storage, the session state and the shared state objects, in order.
class QApplication;

namespace VelmoraApp {
int run(QApplication &app);
}
