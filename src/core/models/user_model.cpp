/*
 * Maps the server's user record to a User and back, and derives the names to show from it.
 * fromJson() insists on an id and a readable date where one is given, and fills most other gaps
 * with defaults or leaves them unset. parseIsoDateTime() reports failure by an invalid value,
 * which fromJson() turns into an exception.
 */
#include "core/models/user_model.h"

#include <QRegularExpression>

using namespace vjson;

QDateTime parseIsoDateTime(const QString &text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone. The time is
    // optional as a whole, and a zone can only follow a time.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "\\s?(Z|z|[+-]\\d\\d(?::?\\d\\d)?)?)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Padded or cut to three digits: "5" gives 500 ms, "123456" gives 123 ms.
    int ms = 0;
    if (!m.captured(7).isEmpty())
        ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Groups that did not match are empty and read as 0, so a date alone means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // The pattern checks only the shape: "2024-02-30" matches it and is refused here.
    if (!date.isValid() || !time.isValid())
        return {};
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);
    // "+05:30" becomes "0530" and (5 * 60 + 30) * 60 = 19800 seconds; "-05" has no minutes and
    // gives -18000.
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int offset = (digits.left(2).toInt() * 60 + digits.mid(2).toInt()) * 60;
    return QDateTime(date, time, Qt::OffsetFromUTC, zone.startsWith(QLatin1Char('-')) ? -offset : offset);
}

User User::fromJson(const Object &json)
{
    User u;
    u.id = reqInt(json, {"user_id", "id"});
    u.username = optString(json, {"username"}).value_or(QString());
    u.email = optString(json, {"email"}).value_or(QString());
    u.firstName = optString(json, {"first_name"}).value_or(QString());
    u.lastName = optString(json, {"last_name"});
    u.gradeLevel = optInt(json, {"grade_level"}).value_or(1);
    u.languageCode = optString(json, {"language_code"}).value_or(QStringLiteral("en"));
    u.role = optString(json, {"role"}).value_or(QStringLiteral("student"));
    if (auto created = optString(json, {"created_at"})) {
        u.createdAt = parseIsoDateTime(*created);
        if (!u.createdAt.isValid())
            throw JsonError("key 'created_at': expected an ISO-8601 date-time, got '" + created->toStdString() + "'");
    } else {
        // Only an absent date falls back to now, so two reads of the same dateless record can
        // compare unequal.
        u.createdAt = QDateTime::currentDateTime();
    }
    u.avatarUrl = optString(json, {"avatar_url"});
    u.organizationName = optString(json, {"organization_name"});
    u.phoneNumber = optString(json, {"phone_number"});
    return u;
}

Object User::toJson() const
{
    // An unset field is written as null, so its key is still there.
    auto opt = [](const std::optional<QString> &s) -> Value { return s ? Value(fromQString(*s)) : Value(nullptr); };
    Object o;
    o["user_id"] = id;
    o["username"] = fromQString(username);
    o["email"] = fromQString(email);
    o["first_name"] = fromQString(firstName);
    o["last_name"] = opt(lastName);
    o["grade_level"] = gradeLevel;
    o["language_code"] = fromQString(languageCode);
    o["role"] = fromQString(role);
    o["created_at"] = fromQString(createdAt.toString(Qt::ISODateWithMs));
    o["avatar_url"] = opt(avatarUrl);
    o["organization_name"] = opt(organizationName);
    o["phone_number"] = opt(phoneNumber);
    return o;
}

// Trimming removes the joining space when either name is missing.
QString User::fullName() const { return (firstName + QLatin1Char(' ') + lastName.value_or(QString())).trimmed(); }

QString User::initials() const
{
    QString out;
    if (!firstName.isEmpty())
        out += firstName.left(1).toUpper();
    if (lastName && !lastName->isEmpty())
        out += lastName->left(1).toUpper();
    return out.isEmpty() ? QStringLiteral("U") : out;
}

QString User::displayName() const
{
    if (isSchool() && organizationName && !organizationName->isEmpty())
        return *organizationName;
    return fullName();
}

User User::copyWith(const QString &newLanguageCode) const
{
    User u = *this;
    u.languageCode = newLanguageCode;
    return u;
}
