/*
 * Splits a pattern into segments once, then compares each path with them position by position.
 * Both sides drop empty parts, so "/topic//5/" matches like "/topic/5".
 */
#include "core/router/route_pattern.h"

#include "core/router/location.h"

namespace {

bool isDecimalInteger(QStringView text)
{
    // Only a leading minus is accepted: "-5" passes, while "+5" and a lone "-" are refused below.
    const QStringView digits = text.startsWith(u'-') ? text.sliced(1) : text;
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    // The text is all digits by now, so only the range can fail: 9223372036854775808 is one too
    // large.
    bool fits = false;
    [[maybe_unused]] const qint64 value = text.toLongLong(&fits);
    return fits;
}

} // namespace

RoutePattern::RoutePattern(QStringView pattern, const QStringList &integerParams) : m_text(pattern.toString())
{
    for (const QStringView part : pattern.split(u'/', Qt::SkipEmptyParts)) {
        Segment s;
        s.isParam = part.startsWith(u':');
        s.text = (s.isParam ? part.sliced(1) : part).toString();
        s.isInteger = s.isParam && integerParams.contains(s.text);
        m_segments.append(s);
    }
}

std::optional<QHash<QString, QString>> RoutePattern::match(QStringView path) const
{
    const QList<QStringView> parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() != m_segments.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Segment &s = m_segments[i];
        if (!s.isParam) {
            if (parts[i] != s.text)
                return std::nullopt;
            continue;
        }
        if (s.isInteger && !isDecimalInteger(parts[i]))
            return std::nullopt;
        // Decoded after the split, so an encoded slash ("%2F") ends up inside the value and does
        // not divide the path.
        params.insert(s.text, Location::percentDecoded(parts[i]));
    }
    return params;
}
