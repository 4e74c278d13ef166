/*
 * Splits location text into a normalised path and decoded query pairs, keeping the query text as
 * given. parse cuts the fragment, separates path from query, splits the query and only then
 * decodes, so that an encoded "&" or "=" stays part of its key or value. Lookups read the decoded
 * pairs, while toString uses the raw text and needs no re-encoding.
 */
#include "core/router/location.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QString decodeQueryPart(QStringView part)
{
    QString text = part.toString();
    // Before decoding, so that an encoded plus survives: "a+b%2Bc" becomes "a b+c".
    text.replace(u'+', u' ');
    return Location::percentDecoded(text);
}

QString normalizedPath(QStringView raw)
{
    QString path;
    path.reserve(raw.size() + 1);
    for (const QChar c : raw) {
        if (c == u'/' && path.endsWith(u'/'))
            continue;
        if (path.isEmpty() && c != u'/')
            path += u'/';
        path += c;
    }
    if (path.isEmpty())
        return QStringLiteral("/");
    // The size check spares the root "/". "messages//7/" ends up as "/messages/7".
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

Location Location::parse(QStringView text)
{
    text = text.trimmed();
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text = text.first(hash);

    Location loc;
    const qsizetype question = text.indexOf(u'?');
    loc.m_path = normalizedPath(question < 0 ? text : text.first(question));
    if (question < 0)
        return loc;

    loc.m_rawQuery = text.sliced(question + 1).toString();
    for (const QStringView item : QStringView(loc.m_rawQuery).split(u'&', Qt::SkipEmptyParts)) {
        // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c".
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            loc.m_query.append({decodeQueryPart(item), QString()});
        else
            loc.m_query.append({decodeQueryPart(item.first(eq)), decodeQueryPart(item.sliced(eq + 1))});
    }
    return loc;
}

QString Location::percentDecoded(QStringView text)
{
    // Decoding works on bytes, so "%C3%A9" joins into one UTF-8 character.
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '%' && i + 2 < utf8.size() && hexValue(utf8[i + 1]) >= 0 && hexValue(utf8[i + 2]) >= 0) {
            bytes += char(hexValue(utf8[i + 1]) * 16 + hexValue(utf8[i + 2]));
            i += 2;
        } else {
            bytes += utf8[i];
        }
    }
    return QString::fromUtf8(bytes);
}

// Empty both for a missing key and for one without a value; hasQuery tells them apart.
QString Location::queryValue(QStringView key) const
{
    for (const auto &[k, v] : m_query) {
        if (k == key)
            return v;
    }
    return {};
}

bool Location::hasQuery(QStringView key) const
{
    for (const auto &item : m_query) {
        if (item.first == key)
            return true;
    }
    return false;
}

QString Location::toString() const { return m_rawQuery.isEmpty() ? m_path : m_path + u'?' + m_rawQuery; }
