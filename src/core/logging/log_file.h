#pragma once
// The diagnostics log on disk: every line the log categories print (stderr keeps them as before)
// also goes to "<AppLocalDataLocation>/logs/velmora.log", rotated to velmora.1.log and velmora.2.log
// at 1 MiB each. A last filter blanks anything shaped like a credential before a line is written
// anywhere; the categories themselves never log a token, cookie, password or message text.
#include <QString>
#include <QStringList>

namespace vlog {

// Credentials taken out of one log line: Authorization, Cookie, X-Api-Key and other X-…-Token
// headers, bearer tokens, user and password in addresses, token=/api_key=/jwt=/password= fields
// (passwords up to the next field, blanks and all; percent-encoded ones too), JSON members named like
// a credential ("token", "x-auth-token", "access", "session": {...}, "tokens": [...]) and the
// session cookie's value.
QString redact(const QString &line);

struct FileLogOptions {
    QString dir; // created when missing
    qint64 maxBytes = 1024 * 1024;
    int files = 3; // the current file and two older ones
};

// Starts copying log lines to the file (after installPlainHandler). Returns false, with the reason
// on stderr, when the folder cannot be written; the program then logs to stderr only.
bool installFileLog(const FileLogOptions &options);
// The program's log folder: AppLocalDataLocation/logs (the application name must be set).
QString defaultLogDir();
// The current log file, or empty when none is open.
QString logFilePath();
// The last `count` lines written to the log files, oldest first.
QStringList lastLines(int count);
// A user's session began (the id stays in memory only). When it is another user than the one marked
// before, the current user's lines start at the end of the log as it stands now; a run starts marked
// at the end of the earlier runs' lines.
void beginUserLines(qint64 userId);
// Like lastLines, but only lines written since the current user's session began (this run's only).
QStringList currentUserLines(int count);
// Closes the file (tests; the program keeps it open to the end).
void closeFileLog();

} // namespace vlog
