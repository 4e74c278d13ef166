#pragma once
// Preferences as one JSON file, rewritten atomically on every change so that a crash never leaves
// half a file. JSON keeps value types: an integer stays an integer.
#include "core/json/json.h"

#include <QString>

#include <optional>
#include <stdexcept>

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrefsStore {
public:
    explicit PrefsStore(QString filePath);

    // Reads the file. A file that cannot be read or decoded is moved aside (one log line) and the
    // store starts empty, so a damaged file never stops the program and nothing is silently lost.
    void load();

    std::optional<QString> getString(std::string_view key) const;
    std::optional<qint64> getInt(std::string_view key) const;
    const vjson::Object &values() const { return m_values; }

    void setString(std::string_view key, const QString &value);
    void setInt(std::string_view key, qint64 value);
    void remove(std::string_view key);

    const QString &filePath() const { return m_path; }

private:
    void save() const;
    void moveAside(const QString &reason);

    QString m_path;
    vjson::Object m_values;
};
