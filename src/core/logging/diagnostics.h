#pragma once
// The text behind Settings' "Copy diagnostics": what a developer needs to read a user's problem
// report (version, platform, Qt, server origin) and the last lines of the log file, which already
// passed the credential filter: only those written since the current user signed in, with the home
// folder shown as "~".
#include <QString>

namespace diagnostics {

// `windowSystem` is the GUI platform's name (xcb, wayland, windows), given by the caller that has one.
QString report(const QString &windowSystem, int logLines = 200);

} // namespace diagnostics
