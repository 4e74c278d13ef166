#pragma once
// The answers of a running exam, kept on disk so that a crash or a lost window costs nothing: every
// change is written at once, atomically (a new file renamed over the old), to a small file in the
// user's data folder. Opening the attempt again merges the file with the answers the server holds.
// The file goes when the attempt is submitted or found finished, when the user signs out, and when
// another user signs in; a session the server ended keeps it for the same user's return.
//
// File names are hashes of the user id and of the attempt id, in a folder named by a hash of the
// user id: ids never form a path, and a file records whose it is, so another user's file is never
// read.
#include "core/json/json.h"
#include "features/exams/providers/exam_data.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace exam_journal {

// One answer as the journal holds it: where it is stored, what it is, and when it changed
// (milliseconds since the epoch, UTC).
struct Entry {
    QString key;
    exam_data::StoredAnswer answer;
    qint64 changedAtMs = 0;
};

// The folder of every journal (under the application's data location) and one user's folder.
QString rootDir();
QString userDir(qint64 userId);
QString filePath(qint64 userId, const QString &attemptUuid);

// Reads the journal of this user's attempt. Nothing when there is none; a file that is torn,
// malformed or not this user's or attempt's gives nothing too, with a log line, never an exception.
std::optional<QList<Entry>> read(qint64 userId, const QString &attemptUuid);
// Writes every entry at once; false (with a log line) when the file could not be written.
bool write(qint64 userId, const QString &attemptUuid, const QList<Entry> &entries);
void remove(qint64 userId, const QString &attemptUuid);
// Every journal of the user: at sign-out.
void removeAllOf(qint64 userId);
// Every journal of any other user: when this user's session starts.
void removeAllBut(qint64 userId);

// The answers of a reopened attempt. The server's stored answers come first, in the server's
// order; a key the journal holds takes the journal's answer when it changed after the server's
// copy of that key (the entry's own updated_at or answered_at, else `serverCopyMs`, the attempt's
// start), and keys only the journal holds follow in the journal's order. `changedAtMs` receives the
// change time of every key the journal won.
exam_data::ExamAnswers merge(const vjson::Array &serverEntries, qint64 serverCopyMs, const QList<Entry> &journal,
                             QHash<QString, qint64> *changedAtMs = nullptr);

} // namespace exam_journal
