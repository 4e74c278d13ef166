#pragma once
// One question of a running exam: its number, its text through the math renderer, and the answer
// area of its type (option rows, one field per template field, or an open answer box). The card
// only reports what the student does; the screen stores the answers.
#include "core/json/json.h"
#include "core/widgets/card.h"

#include <QList>

class QButtonGroup;
class QRadioButton;
class MathText;
class MultiLineField;
class StyledLabel;
class TextField;

namespace exam_data {
class ExamAnswers;
}

class ExamQuestionCard : public Card {
    Q_OBJECT
public:
    // `number` counts from 1. Stored answers fill the card's initial choice and texts.
    ExamQuestionCard(const vjson::Object &question, int number, const exam_data::ExamAnswers &stored,
                     QWidget *parent = nullptr);

    void retranslate();

    // For tests and keyboard checks.
    QList<QRadioButton *> optionButtons() const { return m_options; }
    QList<TextField *> fields() const { return m_fields; }
    MultiLineField *openAnswer() const { return m_open; }
    int checkedOption() const;

Q_SIGNALS:
    void optionChosen(int optionIndex);
    // `fieldId` is null for the open answer box.
    void textEdited(const QString &fieldId, const QString &text);

private:
    int m_number;
    StyledLabel *m_numberLabel;
    MathText *m_text;
    QButtonGroup *m_group = nullptr;
    QList<QRadioButton *> m_options;
    QList<TextField *> m_fields;
    QList<bool> m_fieldHasId;
    MultiLineField *m_open = nullptr;
};
