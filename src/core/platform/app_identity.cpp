/*
 * Both strings come from compile-time constants; the version macros must expand to string
 * literals.
 */
#include "core/platform/app_identity.h"

namespace app_identity {

QString desktopId() { return QString::fromLatin1(kDesktopId); }

QString versionLine()
{
    return QStringLiteral("%1 (build %2)").arg(QStringLiteral(VELMORA_VERSION), QStringLiteral(VELMORA_BUILD_NUMBER));
}

} // namespace app_identity
