#pragma once
// The signed-in user's record as the server sends it.
#include "core/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

class User {
public:
    qint64 id = 0;
    QString username;
    QString email;
    QString firstName;
    std::optional<QString> lastName;
    qint64 gradeLevel = 1;
    QString languageCode = QStringLiteral("en");
    QString role = QStringLiteral("student");
    QDateTime createdAt;
    std::optional<QString> avatarUrl;
    std::optional<QString> organizationName;
    std::optional<QString> phoneNumber;

    // Throws vjson::JsonError when the id is missing, a value has the wrong type, or created_at
    // cannot be read.
    static User fromJson(const vjson::Object &json);
    vjson::Object toJson() const;

    QString fullName() const;
    QString initials() const;
    bool isSchool() const { return role == QLatin1String("school"); }
    QString displayName() const;
    User copyWith(const QString &newLanguageCode) const;

    bool operator==(const User &) const = default;
};

// ISO-8601 date-time as the server writes it ("2024-05-01T10:00:00Z", with or without fraction,
// offset, or "T"); an invalid QDateTime when it cannot be read.
QDateTime parseIsoDateTime(const QString &text);
