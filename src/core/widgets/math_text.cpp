#include "core/widgets/math_text.h"

#include "core/text/math_unicode.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QTextDocument>
#include <QTextOption>

MathText::MathText(QWidget *parent) : QLabel(parent)
{
    // Server text is never interpreted as markup: "<b>" stays visible as typed.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    followLayoutDirection();
}

MathText::MathText(const QString &text, QWidget *parent) : MathText(parent) { setText(text); }

MathText::MathText(const QString &text, const QFont &font, const QColor &color, QWidget *parent) : MathText(parent)
{
    setTextStyle(font, color);
    setText(text);
}

void MathText::setText(const QString &text)
{
    if (text == m_source)
        return;
    m_source = text;
    const QString shown = renderMathToUnicode(text);
    ++m_renderCount;
    QLabel::setText(shown);
    setAccessibleName(shown);
    // The first text creates the label's text document, which takes the paragraph direction.
    followLayoutDirection();
}

void MathText::setTextStyle(const QFont &font, const QColor &color)
{
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void MathText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        followLayoutDirection();
}

// The text starts at the reading edge of the layout (the right edge in a right-to-left interface),
// but its paragraph direction comes from the text itself with left-to-right as the default: a
// formula such as "(1/2)/3" has no letters and must never be reordered or have its "≤" mirrored.
void MathText::followLayoutDirection()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (auto *document = findChild<QTextDocument *>()) {
        QTextOption option = document->defaultTextOption();
        option.setTextDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        document->setDefaultTextOption(option);
    }
    setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop);
    updateGeometry();
    update();
}
