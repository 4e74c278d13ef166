/*
 * Keeps the preferences as one JSON object in memory: getters answer from it without touching the
 * disk, while setters and removals change it first and then write the whole object out. load() has
 * to come before the first change, because a setter called on a store that was not loaded replaces
 * the existing file with just the new value. A failed write throws StorageError, and the change
 * stays in memory all the same.
 */
#include "core/services/prefs_store.h"

#include "core/logging/log_categories.h"
#include "core/platform/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

PrefsStore::PrefsStore(QString filePath) : m_path(std::move(filePath)) {}

void PrefsStore::moveAside(const QString &reason)
{
    const QString backup = m_path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    // The name is exact to the second and QFile::rename() refuses an existing target, so a backup
    // made within the same second gives way to this one.
    QFile::remove(backup);
    const bool moved = QFile::rename(m_path, backup);
    qCWarning(lcStorage, "[storage] Preferences file %s is unreadable (%s); %s; starting with empty preferences.",
              qUtf8Printable(m_path), qUtf8Printable(reason),
              moved ? qUtf8Printable(QStringLiteral("kept it as ") + backup) : "it could not be moved aside");
    m_values.clear();
}

void PrefsStore::load()
{
    m_values.clear();
    QFile f(m_path);
    // A missing file is the normal first start: the store stays empty, with no warning and no
    // backup.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        moveAside(f.errorString());
        return;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    try {
        vjson::Value v = vjson::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (!v.is_object()) {
            moveAside(QStringLiteral("not a JSON object"));
            return;
        }
        m_values = std::move(v.get_object());
    } catch (const vjson::JsonError &e) {
        moveAside(QString::fromUtf8(e.what()));
    }
}

std::optional<QString> PrefsStore::getString(std::string_view key) const
{
    const vjson::Value *v = m_values.if_contains(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return vjson::toQString(v->get_string());
}

// Nothing is converted: a value saved as the string "42" gives nullopt here, just like a missing
// key.
std::optional<qint64> PrefsStore::getInt(std::string_view key) const
{
    const vjson::Value *v = m_values.if_contains(key);
    if (!v || !v->is_int64())
        return std::nullopt;
    return v->get_int64();
}

void PrefsStore::setString(std::string_view key, const QString &value)
{
    m_values[key] = vjson::fromQString(value);
    save();
}

void PrefsStore::setInt(std::string_view key, qint64 value)
{
    m_values[key] = value;
    save();
}

void PrefsStore::remove(std::string_view key)
{
    // erase() returns how many entries went, so removing an absent key leaves the file untouched.
    if (m_values.erase(key))
        save();
}

void PrefsStore::save() const
{
    // The file holds the signed-in user's record: owner-only, whatever the umask.
    QSaveFile f(m_path);
    if (!private_files::openForWriting(f))
        throw StorageError("cannot write preferences: " + f.errorString().toStdString());
    const std::string text = vjson::serialize(m_values);
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the old file in place.
    f.write(text.data(), qint64(text.size()));
    if (!f.commit())
        throw StorageError("cannot write preferences: " + f.errorString().toStdString());
}
