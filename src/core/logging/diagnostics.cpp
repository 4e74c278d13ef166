#include "core/logging/diagnostics.h"

#include "core/config/app_config.h"
#include "core/logging/log_file.h"
#include "core/platform/app_identity.h"

#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtGlobal>

namespace diagnostics {

using vlog::currentUserLines;
using vlog::logFilePath;
using vlog::redact;

namespace {

// The home folder says who the user is (often the full name): a report shows it as "~".
QString withHomeAsTilde(QString text)
{
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QDir::rootPath())
        return text;
#ifdef Q_OS_WIN
    const auto options = QRegularExpression::CaseInsensitiveOption;
#else
    const auto options = QRegularExpression::NoPatternOption;
#endif
    for (const QString &form : {home, QDir::toNativeSeparators(home)}) {
        // Only the whole folder: "/home/amy" in "/home/amy/x", not in "/home/amyx".
        const QRegularExpression pattern(QRegularExpression::escape(form) + QStringLiteral(R"((?![^/\\\s"':;,)\]]))"),
                                         options);
        text.replace(pattern, QStringLiteral("~"));
    }
    return text;
}

} // namespace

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
    // Only the current user's lines: an earlier user of this computer is not in someone else's report.
    const QStringList lines = currentUserLines(logLines);
    out << QStringLiteral("--- last %1 log lines ---").arg(lines.size());
    for (const QString &line : lines)
        out << redact(line); // the file's lines are filtered already; a second pass costs nothing
    return withHomeAsTilde(out.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace diagnostics
