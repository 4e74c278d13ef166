#pragma once
// The verdict under an answered practice question: "Correct!" or "Incorrect" on a green or red
// tint, the correct answer when the answer was wrong, and the explanation.
#include <QWidget>

class IconLabel;
class MathText;
class StyledLabel;

class PracticeFeedbackPanel : public QWidget {
    Q_OBJECT
public:
    explicit PracticeFeedbackPanel(QWidget *parent = nullptr);

    void setVerdict(bool correct, const QString &correctAnswer, const QString &explanation);
    bool isCorrectShown() const { return m_correct; }
    QString correctAnswerLine() const;
    QString explanationText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    IconLabel *m_icon;
    StyledLabel *m_title;
    MathText *m_answer;
    MathText *m_explanation;
    bool m_correct = false;
};
