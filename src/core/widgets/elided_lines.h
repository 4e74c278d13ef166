#pragma once
// A text cut into at most `maxLines` lines of `width`, the last one ending in "…" when the text
// does not fit.
#include <QFont>
#include <QStringList>

QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines);
