#include "features/exams/widgets/exam_question_card.h"

#include "core/localization/app_localizations.h"
#include "core/text/math_unicode.h"
#include "core/widgets/math_text.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_field.h"
#include "features/exams/providers/exam_data.h"
#include "features/exams/widgets/multi_line_field.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace exam_data;

namespace {
// An option row: the radio mark and the option's text, which wraps; a click on the text chooses
// the option too.
class OptionText : public MathText {
public:
    OptionText(const QString &text, QRadioButton *radio) : MathText(text), m_radio(radio)
    {
        setTextInteractionFlags(Qt::NoTextInteraction);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_radio->isEnabled())
            m_radio->click();
    }

private:
    QRadioButton *m_radio;
};

const StoredAnswer *storedFor(const ExamAnswers &stored, const QString &key) { return stored.find(key); }
} // namespace

ExamQuestionCard::ExamQuestionCard(const vjson::Object &question, int number, const ExamAnswers &stored,
                                   QWidget *parent)
    : Card(parent),
      m_number(number),
      m_numberLabel(new StyledLabel(&TextStyles::labelMedium)),
      m_text(new MathText(text(question, "question_text")))
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    m_numberLabel->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(m_numberLabel);
    m_text->setTextStyle(AppTheme::current().text.titleMedium.font(), AppTheme::current().text.titleMedium.color);
    column->addWidget(m_text);

    const vjson::Value nullValue;
    const vjson::Value *questionId = vjson::find(question, "question_id");
    const QString questionKey = answerKey(questionId ? *questionId : nullValue, nullptr);
    const vjson::Array answers = arrayAt(question, "answers", false);

    switch (answerArea(question)) {
    case AnswerArea::choice: {
        m_group = new QButtonGroup(this);
        m_group->setExclusive(true);
        std::optional<qint64> chosen;
        if (const StoredAnswer *a = storedFor(stored, questionKey))
            chosen = integer(&a->selectedAnswerId);
        int index = 0;
        for (const vjson::Value &v : answers) {
            const vjson::Object &option = v.is_object() ? v.get_object() : objectAt({}, "");
            const QString optionText = text(option, "answer_text");
            auto *row = new QWidget;
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(8);
            auto *radio = new QRadioButton(row);
            radio->setAccessibleName(renderMathToUnicode(optionText));
            radio->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            const qint64 value = integer(option, "answer_id").value_or(-1);
            if (chosen && *chosen == value)
                radio->setChecked(true);
            m_group->addButton(radio, index);
            rowLayout->addWidget(radio, 0, Qt::AlignTop);
            rowLayout->addWidget(new OptionText(optionText, radio), 1);
            column->addWidget(row);
            m_options.append(radio);
            ++index;
        }
        connect(m_group, &QButtonGroup::idClicked, this, &ExamQuestionCard::optionChosen);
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
            if (const StoredAnswer *a = storedFor(stored, key); a && a->answerText.is_string())
                edit->setText(vjson::toQString(a->answerText.get_string()));
            connect(edit, &TextField::textChanged, this,
                    [this, fieldId](const QString &t) { Q_EMIT textEdited(fieldId, t); });
            column->addWidget(edit);
            m_fields.append(edit);
        }
        break;
    case AnswerArea::freeText:
        m_open = new MultiLineField(QString(), 3);
        if (const StoredAnswer *a = storedFor(stored, questionKey); a && a->answerText.is_string())
            m_open->setText(vjson::toQString(a->answerText.get_string()));
        connect(m_open, &MultiLineField::textChanged, this,
                [this](const QString &t) { Q_EMIT textEdited(QString(), t); });
        column->addWidget(m_open);
        break;
    }
    retranslate();
}

void ExamQuestionCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_numberLabel->setText(texts.format(u"question_number", {{u"n", QString::number(m_number)}}));
    if (m_open)
        m_open->setLabel(texts.get(u"your_answer"));
}

int ExamQuestionCard::checkedOption() const { return m_group ? m_group->checkedId() : -1; }
