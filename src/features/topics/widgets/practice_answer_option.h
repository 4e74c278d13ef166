#pragma once
// One answer option of a practice question: a rounded box with a round marker, the option's text
// (TeX rewritten) and, once the verdict is in, a check or a cross. Before the verdict a click or
// Space chooses it; after it the option only shows whether it was right.
#include <QAbstractButton>

class InteractionTracker;
class MathText;

class PracticeAnswerOption : public QAbstractButton {
    Q_OBJECT
public:
    explicit PracticeAnswerOption(QWidget *parent = nullptr);

    // Everything the option shows, set at once (one repaint). `markCorrect` and `markWrong` only
    // count once `answered` is true.
    void setState(const QString &text, bool selected, bool markCorrect, bool markWrong, bool answered);
    QString sourceText() const;
    bool isSelectedOption() const { return m_selected; }
    bool isMarkedCorrect() const { return m_answered && m_markCorrect; }
    bool isMarkedWrong() const { return m_answered && m_markWrong; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyleText();
    QRect textRect(int width) const;

    MathText *m_text;
    InteractionTracker *m_interaction;
    bool m_selected = false;
    bool m_markCorrect = false;
    bool m_markWrong = false;
    bool m_answered = false;
};
