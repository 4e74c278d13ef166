#include "core/logging/log_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

namespace vlog {

void appendToFileLog(const char *category, const QString &line); // called by the message handler (log_categories.cpp)

namespace {

struct FileLog {
    QMutex mutex;
    FileLogOptions options;
    QFile file;
};

FileLog &state()
{
    static FileLog log;
    return log;
}

QString pathOf(const FileLogOptions &o, int index)
{
    return QDir(o.dir).filePath(index == 0 ? QStringLiteral("velmora.log")
                                           : QStringLiteral("velmora.%1.log").arg(index));
}

// velmora.log -> velmora.1.log -> ... ; the oldest falls off. Called with the mutex held.
void rotate(FileLog &log)
{
    log.file.close();
    const FileLogOptions &o = log.options;
    QFile::remove(pathOf(o, o.files - 1));
    for (int i = o.files - 2; i >= 0; --i)
        QFile::rename(pathOf(o, i), pathOf(o, i + 1));
    log.file.setFileName(pathOf(o, 0));
    log.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

} // namespace

QString redact(const QString &line)
{
    struct Rule {
        QRegularExpression pattern;
        QString replacement;
    };
    static const QList<Rule> rules = [] {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        return QList<Rule>{
            // Headers: everything after the name is the secret.
            {QRegularExpression(QStringLiteral(R"(\b(authorization|proxy-authorization|cookie|set-cookie)(\s*[:=]\s*))"
                                               R"([^\r\n]*)"),
                                ci),
             QStringLiteral("\\1\\2[redacted]")},
            // Bearer tokens wherever they stand.
            {QRegularExpression(QStringLiteral(R"(\bbearer\s+[A-Za-z0-9._~+/=-]+)"), ci),
             QStringLiteral("Bearer [redacted]")},
            // JSON members: "token": "…", "password":"…", "auth_token": …
            {QRegularExpression(
                 QStringLiteral(R"(("[A-Za-z_]*(token|password|passwd|secret|cookie|session)[A-Za-z_]*"\s*:\s*))"
                                R"(("(?:[^"\\]|\\.)*"|[^,}\s]+))"),
                 ci),
             QStringLiteral("\\1\"[redacted]\"")},
            // Query and form fields, and key=value in plain text: token=…, password=…, corvane_session=…
            {QRegularExpression(
                 QStringLiteral(R"(\b([A-Za-z_]*(token|password|passwd|secret|session)[A-Za-z_]*=)[^&\s;,"']+)"), ci),
             QStringLiteral("\\1[redacted]")},
        };
    }();
    QString out = line;
    for (const Rule &rule : rules)
        out.replace(rule.pattern, rule.replacement);
    return out;
}

bool installFileLog(const FileLogOptions &options)
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    log.file.close();
    log.options = options;
    if (log.options.files < 1)
        log.options.files = 1;
    if (!QDir().mkpath(options.dir)) {
        std::fprintf(stderr, "The log folder %s could not be made; logging to stderr only\n", qPrintable(options.dir));
        return false;
    }
    log.file.setFileName(pathOf(log.options, 0));
    if (log.file.exists() && log.file.size() >= log.options.maxBytes)
        rotate(log);
    else
        log.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    if (!log.file.isOpen()) {
        std::fprintf(stderr, "The log file %s could not be opened; logging to stderr only\n",
                     qPrintable(log.file.fileName()));
        return false;
    }
    // The folder holds the user's activity: the user's own.
    QFile::setPermissions(options.dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    log.file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString defaultLogDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("logs"));
}

QString logFilePath()
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    return log.file.isOpen() ? log.file.fileName() : QString();
}

void appendToFileLog(const char *category, const QString &line)
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    if (!log.file.isOpen())
        return;
    // The file copy carries the time and the area, and passes the credential filter first.
    const QByteArray bytes = QStringLiteral("%1 %2: %3\n")
                                 .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                      QLatin1String(category ? category : "default"), redact(line))
                                 .toUtf8();
    if (log.file.size() + bytes.size() > log.options.maxBytes && log.file.size() > 0)
        rotate(log);
    if (!log.file.isOpen())
        return;
    log.file.write(bytes);
    log.file.flush();
}

QStringList lastLines(int count)
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    if (log.options.dir.isEmpty() || count <= 0)
        return {};
    QStringList lines;
    // Newest file first, read until enough lines are gathered.
    for (int i = 0; i < log.options.files && lines.size() < count; ++i) {
        QFile f(pathOf(log.options, i));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QStringList fileLines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines = fileLines + lines;
    }
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines;
}

void closeFileLog()
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    log.file.close();
    log.options = {};
}

} // namespace vlog
