/*
 * Stacks a question's number, its text, its answer options and a further column for answers in one
 * card. setOptions builds the options anew and enters them in a button group under their index, so
 * the same number serves the group's click signal, option() and checkedOption(). The group decides
 * whether choosing one option releases another, and its exclusive flag follows the kind of the
 * latest options.
 */
#include "core/widgets/question/question_card.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/math_text.h"
#include "core/widgets/question/question_counter.h"

#include <QButtonGroup>
#include <QVBoxLayout>

QuestionCard::QuestionCard(QWidget *parent)
    : Card(parent),
      m_counter(new QuestionCounter),
      m_text(new MathText),
      m_optionColumn(new QVBoxLayout),
      m_answers(new QVBoxLayout),
      m_group(new QButtonGroup(this))
{
    const ThemeTokens &t = AppTheme::current();
    auto *column = new QVBoxLayout(this);
    column->setSpacing(t.spacing.md);
    // The widgets are made without a parent; adding them to a layout that is installed on the card
    // gives them to the card.
    column->addWidget(m_counter);
    m_text->setObjectName(QStringLiteral("questionText"));
    m_text->setTextStyle(t.text.titleMedium.font(), t.text.titleMedium.color);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, m_text, [this] {
        const ThemeTokens &now = AppTheme::current();
        m_text->setTextStyle(now.text.titleMedium.font(), now.text.titleMedium.color);
    });
    column->addWidget(m_text);
    m_optionColumn->setContentsMargins(0, 0, 0, 0);
    m_optionColumn->setSpacing(t.spacing.xs);
    column->addLayout(m_optionColumn);
    m_answers->setContentsMargins(0, 0, 0, 0);
    m_answers->setSpacing(t.spacing.md);
    column->addLayout(m_answers);
    // idClicked follows a click, not a setChecked from code, so setCheckedOption does not announce
    // itself as an answer.
    connect(m_group, &QButtonGroup::idClicked, this, &QuestionCard::optionClicked);
}

void QuestionCard::setNumber(int number)
{
    m_counter->setVisible(number > 0);
    if (number > 0)
        m_counter->setNumber(number);
}

void QuestionCard::setQuestionText(const QString &text) { m_text->setText(text); }

void QuestionCard::setOptions(const QStringList &texts, AnswerOption::Kind kind)
{
    // The old options are deleted at once, so pointers obtained from option() before this call are
    // no longer valid.
    for (AnswerOption *option : std::as_const(m_options)) {
        m_group->removeButton(option);
        delete option;
    }
    m_options.clear();
    m_group->setExclusive(kind == AnswerOption::Kind::single);
    for (int i = 0; i < texts.size(); ++i) {
        auto *option = new AnswerOption(texts.at(i), kind);
        option->setObjectName(QStringLiteral("answerOption%1").arg(i));
        m_group->addButton(option, i);
        m_optionColumn->addWidget(option);
        m_options.append(option);
    }
}

AnswerOption *QuestionCard::option(int index) const
{
    return index >= 0 && index < m_options.size() ? m_options.at(index) : nullptr;
}

// Gives the lowest checked index: with options 1 and 3 checked the result is 1. To learn of
// several choices, ask each option.
int QuestionCard::checkedOption() const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options.at(i)->isChecked())
            return i;
    return -1;
}

// An index out of range, such as -1, clears every option. A valid one checks that option; others
// are released only in an exclusive group, so with multiple choices it adds to what is already
// checked.
void QuestionCard::setCheckedOption(int index)
{
    if (AnswerOption *option = this->option(index)) {
        option->setChecked(true);
        return;
    }
    // Nothing chosen: an exclusive group would keep its checked button, so it lets go for a moment.
    const bool exclusive = m_group->exclusive();
    m_group->setExclusive(false);
    for (AnswerOption *option : std::as_const(m_options))
        option->setChecked(false);
    m_group->setExclusive(exclusive);
}
