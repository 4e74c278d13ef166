#pragma once
// What a page's console message becomes in the log. The page is not ours to trust: a lesson's
// script can write anything, newlines that would forge log lines of the program, terminal escape
// sequences, text that runs right to left over what follows, or megabytes. Each message becomes
// one line: control and direction-changing characters written as escapes, the message and its
// source cut to a bounded length. Header-only and free of WebEngine types, so that it is tested
// without a web view.
#include <QString>

#include <algorithm>

namespace web {

// The longest message and source address that reach the log; the rest is dropped, and counted.
inline constexpr qsizetype kConsoleMessageChars = 1000;
inline constexpr qsizetype kConsoleSourceChars = 200;

// `text` on one line: C0 and C1 controls, DEL, line and paragraph separators and the characters
// that change the direction of the text after them are written as \n, \t, \r or \u{hex}; a
// backslash as a double one, so that an escape the page wrote is not read as one of ours. Cut at
// `maxChars` characters of the original with a note of how many were dropped.
inline QString escapedConsoleText(const QString &text, qsizetype maxChars)
{
    QString out;
    qsizetype kept = std::min(text.size(), maxChars);
    if (kept > 0 && kept < text.size() && text.at(kept - 1).isHighSurrogate())
        --kept; // never half a character
    out.reserve(kept + 16);
    for (qsizetype i = 0; i < kept; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        const bool lineOrDirection = c == 0x2028 || c == 0x2029 || c == 0x061c || c == 0x200e || c == 0x200f
            || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (control || lineOrDirection)
            out += QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
        else
            out += QChar(c);
    }
    if (text.size() > kept)
        out += QStringLiteral("... (%1 more characters)").arg(text.size() - kept);
    return out;
}

// The log line for one console message of a page.
inline QString consoleLine(const QString &level, const QString &message, int line, const QString &source)
{
    return QStringLiteral("Page console %1 at %2:%3: %4")
        .arg(level, escapedConsoleText(source, kConsoleSourceChars), QString::number(line),
             escapedConsoleText(message, kConsoleMessageChars));
}

} // namespace web
