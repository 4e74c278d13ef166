#pragma once
// One question of a running exam on the shared question card: its number, its text, and the answer
// area of its type (options, one field per template field, or an open answer box), filled with the
// answers stored so far. The card only reports what the student does; the screen stores the answers.
#include "core/widgets/question/question_card.h"

#include <QList>

class AnswerField;
class TextField;

namespace exam_data {
class ExamAnswers;
struct ExamQuestion;
} // namespace exam_data

class ExamQuestionCard : public QuestionCard {
    Q_OBJECT
public:
    // `number` counts from 1. Stored answers fill the card's initial choice and texts.
    ExamQuestionCard(const exam_data::ExamQuestion &question, int number, const exam_data::ExamAnswers &stored,
                     QWidget *parent = nullptr);

    void retranslate();

    // For tests and keyboard checks.
    QList<AnswerOption *> optionButtons() const { return options(); }
    QList<TextField *> fields() const { return m_fields; }
    AnswerField *openAnswer() const { return m_open; }

Q_SIGNALS:
    void optionChosen(int optionIndex);
    // `fieldId` is null for the open answer box.
    void textEdited(const QString &fieldId, const QString &text);

private:
    QList<TextField *> m_fields;
    AnswerField *m_open = nullptr;
};
