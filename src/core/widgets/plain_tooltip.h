#pragma once
// Tooltips that hold text from the server (titles, names, descriptions, table cells). Qt shows a
// tooltip as rich text whenever it looks like HTML, so "<b>x</b>" would show as a bold x and
// "<img src=...>" would try to load an image. plainToolTip() escapes the text and wraps it so that it
// always reads exactly as the server sent it, line breaks and runs of blanks included. An empty text
// stays empty (no tooltip).
#include <QString>

class QWidget;

QString plainToolTip(const QString &text);
void setPlainToolTip(QWidget *widget, const QString &text);
