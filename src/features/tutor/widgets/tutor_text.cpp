#include "features/tutor/widgets/tutor_text.h"

#include "core/text/math_unicode.h"

#include <QRegularExpression>

#include <cmath>

namespace tutor_text {

namespace {

// Removes every match of "<[^>]+>" in one pass. A regular expression engine tries each "<" against
// the rest of the text, which on a long answer full of "<" and without ">" takes quadratic time;
// here each "<" looks for the next ">" once, and when there is none no later "<" can match either.
QString removeTags(const QString &text)
{
    const qsizetype open = text.indexOf(u'<');
    if (open < 0)
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(open));
    qsizetype i = open;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'<') {
            out.append(c);
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(u'>', i + 1);
        if (close < 0) {
            out.append(QStringView(text).mid(i));
            break;
        }
        if (close == i + 1) { // "<>": no character inside, not a tag
            out.append(c);
            ++i;
            continue;
        }
        i = close + 1;
    }
    return out;
}

} // namespace

QString formatAiText(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"));
    QString out = text;
    if (out.contains(QStringLiteral("<br")))
        out.replace(lineBreak, QStringLiteral("\n"));
    out.remove(QStringLiteral("**"));
    return renderMathToUnicode(removeTags(out));
}

qreal typingDotOpacity(qreal t, int dot)
{
    qreal p = std::fmod(t + 0.2 * dot, 1.0);
    if (p < 0)
        p += 1.0;
    const qreal b = p < 0.5 ? 2 * p : 2 - 2 * p;
    return 0.3 + 0.7 * b;
}

} // namespace tutor_text
