#pragma once
// Lessons kept for reading without a network. A lesson once opened is kept on this computer: its
// content answer and the images it names, in the shared cache folder (not the user's: a lesson is
// course material, and only what the page shows of it is kept, never a cookie, a token or anything
// of the user's). The folder is bounded in size; the lessons saved longest ago go first.
//
// fetchLesson() asks the server first and keeps what it gets; when the server cannot be reached,
// does not answer in time or fails on its side (5xx), it answers with the kept copy and the time it
// was saved. A refusal (4xx) is shown as the error it is.
#include "core/json/json.h"
#include "features/lesson/providers/topic_content.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace lesson_cache {

inline constexpr qint64 kDefaultLimitBytes = 200LL * 1024 * 1024;
// A copy saved less than this long ago is not fetched again by "Save for offline".
inline constexpr qint64 kFreshForSeconds = 24 * 60 * 60;

// The folder (CacheLocation/lessons) and its size bound; tests set their own.
QString dir();
void setDirForTesting(const QString &folder);
qint64 limitBytes();
void setLimitBytes(qint64 bytes);

// The content answer with only what the page shows: success, and of data the node's title,
// category, grade and difficulty and each block's type and HTML. Anything else (progress, the
// user's marks) is left out.
vjson::Value stripped(const vjson::Value &body);
// The addresses of the images a block names (img src), absolute against `origin`; only those on
// `origin` itself are kept.
QStringList imageSources(const QString &html);

// Keeps a content answer (stripped) for the topic in the page language; then trims the folder.
void store(qint64 nodeId, const QString &language, const vjson::Value &body);
// Fetches the images the kept lesson names (without credentials) and keeps them beside it.
QCoro::Task<void> fetchImages(qint64 nodeId, QString language);

struct Kept {
    topic_page::Content content; // kept images are inlined into the blocks' HTML
    QDateTime savedAt;
};
// The kept lesson, or nothing (none kept, or a file that does not read).
std::optional<Kept> load(qint64 nodeId, const QString &language);
std::optional<QDateTime> savedAt(qint64 nodeId, const QString &language);
bool isFresh(qint64 nodeId, const QString &language, const QDateTime &now = QDateTime::currentDateTimeUtc());

// Bytes on disk, and emptying the folder (the settings screen).
qint64 sizeBytes();
void clear();

struct Fetched {
    topic_page::Content content;
    std::optional<QDateTime> savedCopyFrom; // set when the server failed and the kept copy answered
};
// The server's content, kept for later (images fetched in the background); on a failure to reach
// the server, a time-out or a 5xx answer, the kept copy; with none, the server's failure as usual.
// A refusal (a 4xx answer), a malformed answer or one whose "success" is not true is never
// replaced by a kept copy.
QCoro::Task<Fetched> fetchLesson(qint64 nodeId, QString language);
// Fetches and keeps one lesson with its images (Save for offline); throws on failure.
QCoro::Task<void> saveLesson(qint64 nodeId, QString language);

} // namespace lesson_cache
