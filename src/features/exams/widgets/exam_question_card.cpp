/*
 * Fills the shared question card with one exam question and connects its input to the card's own
 * signals. The question's area selects one of three forms: options, one field per template field,
 * or a single open box. In each form the stored answer is put in before the signals are connected,
 * so filling the card is not reported as an edit by the student.
 */
#include "features/exams/widgets/exam_question_card.h"

#include "core/localization/app_localizations.h"
#include "core/widgets/question/answer_field.h"
#include "core/widgets/question/question_counter.h"
#include "core/widgets/text_field.h"
#include "features/exams/providers/exam_data.h"

#include <QVBoxLayout>

using namespace exam_data;

namespace {
// The exam's open answer box: three lines at least, and Enter starts a new line (an exam is
// submitted only by its own button).
constexpr int kOpenMinLines = 3;
constexpr int kOpenMaxLines = 8;
} // namespace

ExamQuestionCard::ExamQuestionCard(const ExamQuestion &question, int number, const ExamAnswers &stored, QWidget *parent)
    : QuestionCard(parent)
{
    setNumber(number);
    setQuestionText(question.text);

    switch (question.area) {
    case AnswerArea::choice: {
        const std::optional<qint64> chosen = stored.chosenAnswerId(question.answerKey);
        QStringList texts;
        int checked = -1;
        for (const ExamQuestion::Option &option : question.options) {
            // The size of `texts` before the append is this option's row. With option ids 11, 12,
            // 13 and a stored 12, one text is in the list at the match, so row 1 is checked. No
            // stored answer, or an id that matches no option, leaves -1.
            if (chosen && *chosen == option.answerId)
                checked = int(texts.size());
            texts << option.text;
        }
        setOptions(texts);
        setCheckedOption(checked);
        connect(this, &QuestionCard::optionClicked, this, &ExamQuestionCard::optionChosen);
        break;
    }
    case AnswerArea::fields:
        for (const ExamQuestion::Field &field : question.fields) {
            // Copied because the handler below outlives the `question` reference.
            const QString fieldId = field.id;
            auto *edit = new TextField(fieldId.isEmpty() ? AppLocalizations::current().get(u"answer") : fieldId);
            edit->lineEdit()->setAccessibleName(fieldId.isEmpty() ? AppLocalizations::current().get(u"answer")
                                                                  : fieldId);
            if (const std::optional<QString> typed = stored.typedText(field.answerKey))
                edit->setText(*typed);
            connect(edit, &TextField::textChanged, this,
                    [this, fieldId](const QString &t) { Q_EMIT textEdited(fieldId, t); });
            answerLayout()->addWidget(edit);
            m_fields.append(edit);
        }
        break;
    case AnswerArea::freeText:
        m_open = new AnswerField;
        m_open->setMinLines(kOpenMinLines);
        m_open->setMaxLines(kOpenMaxLines);
        m_open->setEnterSubmits(false);
        // The open answer is stored under the question's own key, while each template field above
        // has a key of its own.
        if (const std::optional<QString> typed = stored.typedText(question.answerKey))
            m_open->setText(*typed);
        connect(m_open, &AnswerField::textChanged, this, [this](const QString &t) { Q_EMIT textEdited(QString(), t); });
        answerLayout()->addWidget(m_open);
        break;
    }
    retranslate();
}

void ExamQuestionCard::retranslate()
{
    counter()->retranslate();
    // Only a free-text question has the open box. The constructor also relies on this call to give
    // the box its first label.
    if (m_open)
        m_open->setLabel(AppLocalizations::current().get(u"your_answer"));
}
