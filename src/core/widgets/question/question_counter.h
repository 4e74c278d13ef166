#pragma once
// Which question this is, in the one style every test and exam uses: "Question {n}" in small muted
// type. It follows the interface language by itself.
#include "core/widgets/styled_label.h"

// "Question {n}" in the interface language; `number` counts from 1.
QString questionCounterText(int number);

class QuestionCounter : public StyledLabel {
    Q_OBJECT
public:
    explicit QuestionCounter(QWidget *parent = nullptr);

    void setNumber(int number);
    int number() const { return m_number; }
    void retranslate();

private:
    int m_number = 1;
};
