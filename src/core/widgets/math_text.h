#pragma once
// A text element for questions, hints, answer options and exam texts that carry TeX: it shows
// renderMathToUnicode(text) as plain text (never as markup) in an optional font and colour, wraps,
// follows the layout direction, and lets the student select and copy it with mouse or keyboard.
#include <QLabel>

class QColor;
class QFont;

class MathText : public QLabel {
    Q_OBJECT

public:
    explicit MathText(QWidget *parent = nullptr);
    explicit MathText(const QString &text, QWidget *parent = nullptr);
    MathText(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

    // Sets the source text, TeX included. Setting the text already shown does nothing, so screens may
    // call this on every refresh. Use this, not QLabel::setText, which would show TeX unrewritten.
    void setText(const QString &text);
    // The source text as set; text() is what is shown.
    const QString &sourceText() const { return m_source; }

    void setTextStyle(const QFont &font, const QColor &color);

    // How many times a source text has been rewritten; lets tests confirm that repeated texts are not.
    int renderCount() const { return m_renderCount; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void followLayoutDirection();

    QString m_source;
    int m_renderCount = 0;
};
