#pragma once
// A question as a card: the counter ("Question {n}"), the question's text through the math
// renderer, and its answer options. Features fill it from their own records and add their own
// answer widgets (typed fields, an open answer box) under the options through answerLayout(); the
// card only reports what the student does.
#include "core/widgets/card.h"
#include "core/widgets/question/answer_option.h"

#include <QList>

class MathText;
class QButtonGroup;
class QVBoxLayout;
class QuestionCounter;

class QuestionCard : public Card {
    Q_OBJECT
public:
    explicit QuestionCard(QWidget *parent = nullptr);

    // `number` counts from 1; 0 hides the counter.
    void setNumber(int number);
    void setQuestionText(const QString &text);

    // One option per text, replacing any before. One-of-several options are exclusive: choosing
    // one clears the others.
    void setOptions(const QStringList &texts, AnswerOption::Kind kind = AnswerOption::Kind::single);
    QList<AnswerOption *> options() const { return m_options; }
    AnswerOption *option(int index) const;
    // The first chosen option, or -1.
    int checkedOption() const;
    void setCheckedOption(int index);

    // Where a feature adds its own answer widgets, under the options.
    QVBoxLayout *answerLayout() const { return m_answers; }

    QuestionCounter *counter() const { return m_counter; }
    MathText *questionText() const { return m_text; }

Q_SIGNALS:
    // The student clicked (or pressed Space on) option `index`.
    void optionClicked(int index);

private:
    QuestionCounter *m_counter;
    MathText *m_text;
    QVBoxLayout *m_optionColumn;
    QVBoxLayout *m_answers;
    QButtonGroup *m_group;
    QList<AnswerOption *> m_options;
};
