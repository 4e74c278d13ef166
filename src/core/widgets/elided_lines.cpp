/*
 * Breaks text into lines with QTextLayout and returns them as trimmed strings; empty text, or a
 * width or line limit that is not positive, gives an empty list.
 */
#include "core/widgets/elided_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>

QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // When text remains beyond the last allowed line, everything from that line's start is
        // joined into one line, with line breaks turned into spaces, and elided to the width.
        if (i == maxLines - 1 && line.textStart() + line.textLength() < text.size()) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}
