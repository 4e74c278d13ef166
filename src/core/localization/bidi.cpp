#include "core/localization/bidi.h"

#include "core/localization/app_localizations.h"

namespace bidi {

namespace {

bool isIsolateOpener(char32_t c) { return c == 0x2066 || c == 0x2067 || c == 0x2068; }

} // namespace

QString isolate(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (text.size() >= 2 && text.front() == QChar(kFirstStrongIsolate)
        && text.back() == QChar(kPopDirectionalIsolate)) {
        // Already one isolate when the opener's matching PDI is the last character.
        int depth = 0;
        qsizetype closedAt = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (isIsolateOpener(c))
                ++depth;
            else if (c == kPopDirectionalIsolate && depth > 0 && --depth == 0) {
                closedAt = i;
                break;
            }
        }
        if (closedAt == text.size() - 1)
            return text.toString();
    }
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(kFirstStrongIsolate);
    out += text;
    out += QChar(kPopDirectionalIsolate);
    return out;
}

bool hasRightToLeft(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

Qt::LayoutDirection contentDirection(QStringView text, Qt::LayoutDirection fallback)
{
    int isolated = 0;
    for (const char32_t c : text.toUcs4()) {
        if (isIsolateOpener(c)) {
            ++isolated;
            continue;
        }
        if (c == kPopDirectionalIsolate) {
            if (isolated > 0)
                --isolated;
            continue;
        }
        if (isolated > 0)
            continue;
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return fallback;
}

QString ownDirection(QStringView text)
{
    if (AppLocalizations::current().isRightToLeft() || hasRightToLeft(text))
        return isolate(text);
    return text.toString();
}

bool hasStrongLetter(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        const QChar::Direction d = QChar::direction(c);
        if (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

QString withBaseDirection(QString text, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft || !hasRightToLeft(text))
        return text; // a text of Latin letters only (the product name) keeps its own direction
    // The first strong letter outside "{placeholder}" names decides.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close > i) {
                i = close;
                continue;
            }
        }
        if (c.isHighSurrogate() || c.isLowSurrogate())
            continue;
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            return text;
        if (d == QChar::DirL)
            break;
    }
    text.prepend(QChar(kRightToLeftMark));
    return text;
}

} // namespace bidi
