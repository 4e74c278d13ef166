#pragma once
// The typed answer of a practice question: an outlined box labelled "Your answer" that grows with
// its text up to a number of lines and scrolls beyond. Enter submits; Shift+Enter starts a new line
// where more than one line is allowed.
#include <QWidget>

class QPlainTextEdit;

class PracticeAnswerField : public QWidget {
    Q_OBJECT
public:
    explicit PracticeAnswerField(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &label);
    // Lines shown before the box scrolls (2, or 8 for open answers).
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // Numbers only as a hint to input methods (a signed, decimal keypad where there is one).
    void setNumericHint(bool numeric);
    QPlainTextEdit *editor() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged();
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int visibleLines() const;
    void relayout();
    void restyle();

    QPlainTextEdit *m_edit;
    QString m_label;
    int m_maxLines = 2;
};
