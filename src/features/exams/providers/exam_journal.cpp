/*
 * Keeps the answers of a running attempt in one JSON file per user and attempt, and folds them
 * back into the server's copy when the attempt is opened again. Writing and reading derive the
 * same path from the two ids through one hash, and reading accepts only a document whose own
 * format, user and attempt match the request. Merging touches no disk: it takes the entries that
 * were read and decides key by key whose answer is newer. Nothing is cached between calls, so the
 * folder tree is the shared state, and two session hooks clear parts of it at sign-out and session
 * start.
 */
#include "features/exams/providers/exam_journal.h"

#include "core/logging/log_categories.h"
#include "core/platform/private_files.h"
#include "core/state/session_scope.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace exam_journal {

namespace {

constexpr int kFormat = 1;
// A journal holds one attempt's answers: a few kilobytes. Anything far larger is not one.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// The first 32 of the 64 hex digits are kept, 128 bits of the SHA-256, giving a short name of
// plain letters and digits. The same text must hash alike in every run, as this is how a later
// start finds the file again.
QString hashed(const QByteArray &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32));
}

// Gives a copy, with JSON null standing in for an absent key, so callers cannot tell a missing
// field from an explicit null.
vjson::Value valueAt(const vjson::Object &o, std::string_view key)
{
    const vjson::Value *v = o.if_contains(key);
    return v ? *v : vjson::Value(nullptr);
}

// When the server's copy of one stored answer was made: its own time when it carries one.
std::optional<qint64> entryTimeMs(const vjson::Object &entry)
{
    // The order is the preference: a missing, non-text or unparsable updated_at falls through to
    // answered_at.
    for (std::string_view key : {std::string_view("updated_at"), std::string_view("answered_at")}) {
        const vjson::Value *v = entry.if_contains(key);
        if (!v || !v->is_string())
            continue;
        const QDateTime at = QDateTime::fromString(vjson::toQString(v->get_string()), Qt::ISODateWithMs);
        if (at.isValid())
            return at.toMSecsSinceEpoch();
    }
    return std::nullopt;
}

// Answers that the user leaves behind at sign-out go with the user. A session the server ended
// keeps them for the same user's next sign-in (the attempt resumes with every answer); they go when
// another user signs in on this computer. Until then they stay under the first user's folder,
// which another user's session never reads (the path and the file both name the user).
const bool kSessionHooks = [] {
    // The hooks are added by the initializer of a namespace-scope constant, so they are registered
    // once, during static initialization, without a call from anywhere.
    SessionScope::addSignOutHook([](qint64 userId) { removeAllOf(userId); });
    SessionScope::addStartHook([](qint64 userId) { removeAllBut(userId); });
    return true;
}();

} // namespace

QString rootDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/exam_answers");
}

QString userDir(qint64 userId) { return rootDir() + QLatin1Char('/') + hashed("user\n" + QByteArray::number(userId)); }

// The line breaks keep the parts apart: user 1 with attempt "23" and user 12 with attempt "3"
// would otherwise both hash the digits 123. Changing this text orphans the files already on disk.
QString filePath(qint64 userId, const QString &attemptUuid)
{
    return userDir(userId) + QLatin1Char('/')
        + hashed("attempt\n" + QByteArray::number(userId) + '\n' + attemptUuid.toUtf8()) + QStringLiteral(".json");
}

std::optional<QList<Entry>> read(qint64 userId, const QString &attemptUuid)
{
    QFile file(filePath(userId, attemptUuid));
    if (!file.exists())
        return std::nullopt;
    // The size is tested before anything is loaded into memory; a file of exactly 4194304 bytes
    // still passes.
    if (file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStorage, "[exams] Saved answers of an attempt could not be read; starting from the server's copy");
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    try {
        const vjson::Value doc = vjson::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        const vjson::Object &root = doc.as_object();
        if (valueAt(root, "format") != vjson::Value(kFormat) || !root.at("user").is_int64()
            || root.at("user").as_int64() != userId || vjson::textForm(root.at("attempt")) != attemptUuid) {
            qCWarning(lcStorage, "[exams] Saved answers belong to another attempt; starting from the server's copy");
            return std::nullopt;
        }
        QList<Entry> entries;
        for (const vjson::Value &v : root.at("answers").as_array()) {
            const vjson::Object &o = v.as_object();
            Entry e;
            // The key and changed_at are required and throw when absent, while the four answer
            // fields may be missing and then become null.
            e.key = vjson::toQString(o.at("key").as_string());
            e.answer = {valueAt(o, "question_id"), valueAt(o, "field_id"), valueAt(o, "answer_text"),
                        valueAt(o, "selected_answer_id")};
            e.changedAtMs = o.at("changed_at").to_number<qint64>();
            entries.append(std::move(e));
        }
        return entries;
    } catch (const std::exception &) {
        // Never half a state: a damaged file counts as none, and the next change writes a whole one.
        qCWarning(lcStorage, "[exams] Saved answers of an attempt are damaged; starting from the server's copy");
        return std::nullopt;
    }
}

// Replaces the whole file, so an answer left out of `entries` is no longer on disk afterwards.
// Callers pass the full set each time.
bool write(qint64 userId, const QString &attemptUuid, const QList<Entry> &entries)
{
    vjson::Array answers;
    answers.reserve(std::size_t(entries.size()));
    for (const Entry &e : entries) {
        vjson::Object o;
        o["key"] = vjson::fromQString(e.key);
        o["question_id"] = e.answer.questionId;
        o["field_id"] = e.answer.fieldId;
        o["answer_text"] = e.answer.answerText;
        o["selected_answer_id"] = e.answer.selectedAnswerId;
        o["changed_at"] = e.changedAtMs;
        answers.emplace_back(std::move(o));
    }
    vjson::Object root;
    root["format"] = kFormat;
    root["user"] = userId;
    root["attempt"] = vjson::fromQString(attemptUuid);
    root["answers"] = std::move(answers);
    const std::string text = vjson::serialize(root);

    // The answers are the user's alone: owner-only folders and file.
    if (!private_files::makeFolder(rootDir()) || !private_files::makeFolder(userDir(userId))) {
        qCWarning(lcStorage, "[exams] Could not make the folder for saved answers");
        return false;
    }
    // Until commit() the old journal stays in place, so a short write or a full disk costs the
    // latest change and not the earlier ones.
    QSaveFile file(filePath(userId, attemptUuid));
    if (!private_files::openForWriting(file) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        qCWarning(lcStorage, "[exams] Could not save the answers of an attempt: %s", qPrintable(file.errorString()));
        return false;
    }
    return true;
}

void remove(qint64 userId, const QString &attemptUuid)
{
    // The result is ignored, which lets callers remove a journal without first asking whether one
    // was written.
    QFile::remove(filePath(userId, attemptUuid));
    QDir().rmdir(userDir(userId)); // only when it is empty
}

void removeAllOf(qint64 userId) { QDir(userDir(userId)).removeRecursively(); }

void removeAllBut(qint64 userId)
{
    // A folder name cannot be turned back into a user id, so this user's own name is computed and
    // every other folder counts as foreign.
    const QString mine = QFileInfo(userDir(userId)).fileName();
    QDir root(rootDir());
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (folder != mine)
            QDir(root.filePath(folder)).removeRecursively();
    }
}

exam_data::ExamAnswers merge(const vjson::Array &serverEntries, qint64 serverCopyMs, const QList<Entry> &journal,
                             QHash<QString, qint64> *changedAtMs)
{
    QHash<QString, const Entry *> byKey;
    for (const Entry &e : journal)
        byKey.insert(e.key, &e);

    exam_data::ExamAnswers out;
    QSet<QString> taken;
    for (const vjson::Value &v : serverEntries) {
        if (!v.is_object())
            continue;
        const vjson::Object &o = v.get_object();
        const vjson::Value questionId = valueAt(o, "question_id");
        const vjson::Value fieldId = valueAt(o, "field_id");
        const QString key = exam_data::answerKey(questionId, &fieldId);
        const Entry *mine = byKey.value(key);
        // Strictly later, so a tie keeps the server's answer. With serverCopyMs 1000 and no time
        // in the entry, a journal change at 1500 wins and one at 1000 does not.
        if (mine && mine->changedAtMs > entryTimeMs(o).value_or(serverCopyMs)) {
            out.put(key, mine->answer);
            if (changedAtMs)
                changedAtMs->insert(key, mine->changedAtMs);
        } else {
            out.put(key, {questionId, fieldId, valueAt(o, "answer_text"), valueAt(o, "selected_answer_id")});
        }
        // Marked whichever side won, so the second loop adds only the keys that the server did not
        // send.
        taken.insert(key);
    }
    for (const Entry &e : journal) {
        if (taken.contains(e.key))
            continue;
        out.put(e.key, e.answer);
        if (changedAtMs)
            changedAtMs->insert(e.key, e.changedAtMs);
    }
    return out;
}

} // namespace exam_journal
