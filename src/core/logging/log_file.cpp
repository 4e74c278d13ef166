#include "core/logging/log_file.h"

#include "core/platform/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>
#include <optional>

namespace vlog {

void appendToFileLog(const char *category, const QString &line); // called by the message handler (log_categories.cpp)

namespace {

struct FileLog {
    QMutex mutex;
    FileLogOptions options;
    QFile file;
    // Where the current user's lines begin: the file generation (rotations so far) and the offset in
    // it. The diagnostics never carry lines from before it (another user's, or an earlier run's).
    int rotations = 0;
    int markRotation = 0;
    qint64 markOffset = 0;
    std::optional<qint64> markUser;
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
    // A new file, made owner-only from the start like the first one.
    log.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFile::ReadOwner | QFile::WriteOwner);
    ++log.rotations;
}

} // namespace

namespace {

// Names whose value is a credential, in JSON members and in key=value text.
constexpr char kSecretName[]
    = R"((?:token|password|passwd|passphrase|secret|cookie|session|jwt|api[_-]?key|apikey|credential|access|refresh))";

// The end of the JSON value that starts at `from`: a string, a whole object or array (a nested
// {"session": {"token": ...}} or a list of tokens goes as one), or a bare word. A value cut off by
// the end of the line runs to the end.
qsizetype jsonValueEnd(const QString &s, qsizetype from)
{
    const qsizetype n = s.size();
    if (from >= n)
        return n;
    const QChar first = s.at(from);
    if (first == QLatin1Char('"')) {
        for (qsizetype i = from + 1; i < n; ++i) {
            if (s.at(i) == QLatin1Char('\\'))
                ++i;
            else if (s.at(i) == QLatin1Char('"'))
                return i + 1;
        }
        return n;
    }
    if (first == QLatin1Char('{') || first == QLatin1Char('[')) {
        int depth = 0;
        bool inString = false;
        for (qsizetype i = from; i < n; ++i) {
            const QChar c = s.at(i);
            if (inString) {
                if (c == QLatin1Char('\\'))
                    ++i;
                else if (c == QLatin1Char('"'))
                    inString = false;
            } else if (c == QLatin1Char('"')) {
                inString = true;
            } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
                ++depth;
            } else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && --depth == 0) {
                return i + 1;
            }
        }
        return n;
    }
    qsizetype i = from;
    while (i < n && !s.at(i).isSpace() && s.at(i) != QLatin1Char(',') && s.at(i) != QLatin1Char('}')
           && s.at(i) != QLatin1Char(']'))
        ++i;
    return i;
}

// JSON members named like a credential: "token": "…", "x-auth-token": …, "session": {…}, "tokens": […].
QString redactJsonMembers(const QString &line)
{
    static const QRegularExpression member(
        QStringLiteral(R"("[A-Za-z0-9_-]*%1[A-Za-z0-9_-]*"\s*:\s*)").arg(QLatin1String(kSecretName)),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype at = 0;
    QRegularExpressionMatch m = member.match(line);
    while (m.hasMatch()) {
        const qsizetype valueStart = m.capturedEnd();
        out += QStringView(line).mid(at, valueStart - at);
        out += QLatin1String("\"[redacted]\"");
        at = jsonValueEnd(line, valueStart);
        m = member.match(line, at);
    }
    out += QStringView(line).mid(at);
    return out;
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
        const QString name = QLatin1String(kSecretName);
        return QList<Rule>{
            // Headers: everything after the name is the secret.
            {QRegularExpression(
                 QStringLiteral(R"(\b(authorization|proxy-authorization|cookie|set-cookie|api-key|)"
                                R"(x-[A-Za-z0-9-]*(?:token|secret|api-key|apikey|auth|session|signature))(\s*[:=]\s*))"
                                R"([^\r\n]*)"),
                 ci),
             QStringLiteral("\\1\\2[redacted]")},
            // Bearer tokens wherever they stand.
            {QRegularExpression(QStringLiteral(R"(\bbearer\s+[A-Za-z0-9._~+/=-]+)"), ci),
             QStringLiteral("Bearer [redacted]")},
            // User and password in an address: https://user:secret@host/
            {QRegularExpression(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9+.-]*://)[^\s/?#@]+@)")),
             QStringLiteral("\\1[redacted]@")},
            // A query inside an encoded address: next%3D%2Fx%3Ftoken%3D… (and encoded twice).
            {QRegularExpression(
                 QStringLiteral(R"(\b([A-Za-z0-9_-]*%1[A-Za-z0-9_-]*%(?:25)?3D)(?:(?!%(?:25)?26)[^&\s;,"'])+)")
                     .arg(name),
                 ci),
             QStringLiteral("\\1[redacted]")},
            // Passwords in key=value text may hold blanks: up to the next field or the line's end.
            {QRegularExpression(
                 QStringLiteral(R"(\b([A-Za-z0-9_-]*(?:password|passwd|passphrase|secret)[A-Za-z0-9_-]*=))"
                                R"(("[^"]*"?|'[^']*'?|[^&\r\n]*))"),
                 ci),
             QStringLiteral("\\1[redacted]")},
            // Query and form fields, and key=value in plain text: token=…, api_key=…, jwt=…, corvane_session=…
            {QRegularExpression(
                 QStringLiteral(R"(\b([A-Za-z0-9_-]*%1[A-Za-z0-9_-]*=)(?!\[redacted\])[^&\s;,"']+)").arg(name), ci),
             QStringLiteral("\\1[redacted]")},
        };
    }();
    QString out = line;
    for (const Rule &rule : rules)
        out.replace(rule.pattern, rule.replacement);
    return redactJsonMembers(out);
}

bool installFileLog(const FileLogOptions &options)
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    log.file.close();
    log.options = options;
    if (log.options.files < 1)
        log.options.files = 1;
    // The folder holds the user's activity: the user's own, and so is every folder made on the way.
    if (!private_files::makeFolder(options.dir)) {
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
    log.file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Earlier runs may have been another user's: this run's lines start here.
    log.rotations = 0;
    log.markRotation = 0;
    log.markOffset = log.file.size();
    log.markUser.reset();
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

namespace {

// The last `count` lines, newest file first; with `sinceMark`, only those written after the mark.
QStringList readLastLines(FileLog &log, int count, bool sinceMark)
{
    if (log.options.dir.isEmpty() || count <= 0)
        return {};
    QStringList lines;
    for (int i = 0; i < log.options.files && lines.size() < count; ++i) {
        const int generation = log.rotations - i;
        if (sinceMark && generation < log.markRotation)
            break;
        QFile f(pathOf(log.options, i));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        if (sinceMark && generation == log.markRotation && !f.seek(log.markOffset))
            continue;
        lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) + lines;
    }
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines;
}

} // namespace

QStringList lastLines(int count)
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    return readLastLines(log, count, false);
}

void beginUserLines(qint64 userId)
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    // The first user of the run keeps the run's earlier lines; the same user signing in again keeps
    // the lines of the session that ended (often the ones a problem report is about).
    if (log.markUser && *log.markUser != userId && log.file.isOpen()) {
        log.markRotation = log.rotations;
        log.markOffset = log.file.size();
    }
    log.markUser = userId;
}

QStringList currentUserLines(int count)
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    return readLastLines(log, count, true);
}

void closeFileLog()
{
    FileLog &log = state();
    QMutexLocker lock(&log.mutex);
    log.file.close();
    log.options = {};
}

} // namespace vlog
