#pragma once
// What a tooltip shows the user. Qt takes a tooltip text that looks like HTML as rich text (the same
// test QLabel's automatic format uses), so the shown text is the document's plain text then.
#include <QString>
#include <QTextDocument>

inline QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    // Line breaks kept by the rich text read back as line separators.
    return document.toPlainText().replace(QChar::LineSeparator, u'\n');
}
