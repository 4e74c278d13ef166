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

ExamQuestionCard::ExamQuestionCard(const vjson::Object &question, int number, const ExamAnswers &stored,
                                   QWidget *parent)
    : QuestionCard(parent)
{
    setNumber(number);
    setQuestionText(text(question, "question_text"));

    const vjson::Value nullValue;
    const vjson::Value *questionId = vjson::find(question, "question_id");
    const QString questionKey = answerKey(questionId ? *questionId : nullValue, nullptr);
    const vjson::Array answers = arrayAt(question, "answers", false);

    switch (answerArea(question)) {
    case AnswerArea::choice: {
        std::optional<qint64> chosen;
        if (const StoredAnswer *a = stored.find(questionKey))
            chosen = integer(&a->selectedAnswerId);
        QStringList texts;
        int checked = -1;
        for (const vjson::Value &v : answers) {
            const vjson::Object &option = v.is_object() ? v.get_object() : objectAt({}, "");
            if (chosen && *chosen == integer(option, "answer_id").value_or(-1))
                checked = int(texts.size());
            texts << text(option, "answer_text");
        }
        setOptions(texts);
        setCheckedOption(checked);
        connect(this, &QuestionCard::optionClicked, this, &ExamQuestionCard::optionChosen);
        break;
    }
    case AnswerArea::fields:
        for (const vjson::Value &v : answers) {
            const vjson::Object &field = v.is_object() ? v.get_object() : objectAt({}, "");
            const vjson::Value *fieldIdValue = vjson::find(field, "field_id");
            const QString fieldId = fieldIdValue ? vjson::textForm(*fieldIdValue) : QString();
            auto *edit = new TextField(fieldId.isEmpty() ? QStringLiteral("Answer") : fieldId);
            edit->lineEdit()->setAccessibleName(fieldId.isEmpty() ? QStringLiteral("Answer") : fieldId);
            const QString key = questionId ? answerKey(*questionId, fieldIdValue) : fieldId;
            if (const StoredAnswer *a = stored.find(key); a && a->answerText.is_string())
                edit->setText(vjson::toQString(a->answerText.get_string()));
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
        if (const StoredAnswer *a = stored.find(questionKey); a && a->answerText.is_string())
            m_open->setText(vjson::toQString(a->answerText.get_string()));
        connect(m_open, &AnswerField::textChanged, this,
                [this](const QString &t) { Q_EMIT textEdited(QString(), t); });
        answerLayout()->addWidget(m_open);
        break;
    }
    retranslate();
}

void ExamQuestionCard::retranslate()
{
    counter()->retranslate();
    if (m_open)
        m_open->setLabel(AppLocalizations::current().get(u"your_answer"));
}
