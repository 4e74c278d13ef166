#pragma once
// Who the program is to the desktop: the reverse-DNS id that names its desktop file, icon, AppStream
// entry and D-Bus-facing notifications, and the version line that --version and the diagnostics show.
#include <QString>

namespace app_identity {

// The desktop file is "<id>.desktop", the icon "<id>" in the hicolor theme, the metainfo "<id>.metainfo.xml".
inline constexpr char kDesktopId[] = "app.velmora.Velmora";

QString desktopId();
// "1.0.0 (build 7)"
QString versionLine();

} // namespace app_identity
