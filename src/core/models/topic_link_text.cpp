/*
 * Turns loosely typed server values into a topic id or a display line by way of their text form.
 * The JSON overload of subtitle() only unwraps its values; the text overload does the joining for
 * both.
 */
#include "core/models/topic_link_text.h"

#include "core/localization/bidi.h"

namespace topic_link {

std::optional<qint64> integerFromValue(const vjson::Value *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->as_int64();
    const QString text = vjson::textForm(*value);
    // Digits with an optional sign only: no blanks, no decimal point, no exponent.
    qsizetype i = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    // Empty text or a lone sign has no digits to read.
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    }
    // Digits alone can still overflow: 9223372036854775808 passes the loop, but ok comes back
    // false and nothing is returned.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString textOf(const vjson::Value *value) { return value && !value->is_null() ? vjson::textForm(*value) : QString(); }

QString subtitle(const vjson::Value *category, const vjson::Value *gradeLevel, const QString &gradeWord)
{
    // Only a missing or null grade drops the part; an empty text still counts as present.
    const bool hasGrade = gradeLevel && !gradeLevel->is_null();
    return subtitle(textOf(category), hasGrade ? std::optional(vjson::textForm(*gradeLevel)) : std::nullopt, gradeWord);
}

QString subtitle(const QString &category, const std::optional<QString> &gradeLevel, const QString &gradeWord)
{
    QStringList parts;
    if (!category.isEmpty())
        parts << bidi::ownDirection(category);
    if (gradeLevel)
        parts << gradeWord + u' ' + *gradeLevel;
    return parts.join(QStringLiteral(" \u2022 "));
}

} // namespace topic_link
