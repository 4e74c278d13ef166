#include "core/logging/diagnostics.h"

#include "core/config/app_config.h"
#include "core/logging/log_file.h"
#include "core/platform/app_identity.h"

#include <QSysInfo>
#include <QtGlobal>

namespace diagnostics {

using vlog::lastLines;
using vlog::logFilePath;
using vlog::redact;

QString report(const QString &windowSystem, int logLines)
{
    QStringList out;
    out << QStringLiteral("Velmora %1").arg(app_identity::versionLine());
    out << QStringLiteral("Platform: %1 (%2 %3, %4)")
               .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                    QSysInfo::currentCpuArchitecture());
    if (!windowSystem.isEmpty())
        out << QStringLiteral("Window system: %1").arg(windowSystem);
    out << QStringLiteral("Qt: %1 (built with %2)")
               .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
    out << QStringLiteral("Server: %1").arg(AppConfig::serverOrigin());
    const QString file = logFilePath();
    out << QStringLiteral("Log file: %1").arg(file.isEmpty() ? QStringLiteral("none") : file);
    const QStringList lines = lastLines(logLines);
    out << QStringLiteral("--- last %1 log lines ---").arg(lines.size());
    for (const QString &line : lines)
        out << redact(line); // the file's lines are filtered already; a second pass costs nothing
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace diagnostics
