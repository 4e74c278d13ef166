#include "core/widgets/plain_tooltip.h"

#include <QWidget>

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The paragraph makes Qt take the whole tooltip as rich text, in which the escaped text is inert.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setPlainToolTip(QWidget *widget, const QString &text) { widget->setToolTip(plainToolTip(text)); }
