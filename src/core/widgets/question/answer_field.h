#pragma once
// The typed answer of a question (practice, exams): an outlined box with its label on the border
// ("Your answer") that grows with its text from a least to a most number of lines and scrolls
// beyond. Enter submits and Shift+Enter starts a new line where more than one line is allowed; where
// Enter does not submit (an exam's open answer) it starts a new line.
#include <QWidget>

class QPlainTextEdit;

class AnswerField : public QWidget {
    Q_OBJECT
public:
    explicit AnswerField(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &label);
    // Lines shown before the box scrolls (2, or 8 for open answers).
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // Lines the box always shows, however short the text (1 unless set).
    void setMinLines(int lines);
    int minLines() const { return m_minLines; }
    // Whether Enter emits submitted() (the default) or starts a new line.
    void setEnterSubmits(bool submits);
    bool enterSubmits() const { return m_enterSubmits; }
    // Numbers only as a hint to input methods (a signed, decimal keypad where there is one).
    void setNumericHint(bool numeric);
    QPlainTextEdit *editor() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString &text);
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
    int m_minLines = 1;
    bool m_enterSubmits = true;
};
