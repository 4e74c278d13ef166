/*
 * Keeps a question number and shows it as muted, translated text, building that text again from
 * the number when the number changes or the settings provider reports a new language.
 */
#include "core/widgets/question/question_counter.h"

#include "core/localization/app_localizations.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"

QString questionCounterText(int number)
{
    return AppLocalizations::current().format(u"question_number", {{u"n", QString::number(number)}});
}

QuestionCounter::QuestionCounter(QWidget *parent) : StyledLabel(&TextStyles::labelMedium, QString(), parent)
{
    setPaletteColor(&ThemePalette::mutedText);
    setTextFormat(Qt::PlainText);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &QuestionCounter::retranslate);
    retranslate();
}

void QuestionCounter::setNumber(int number)
{
    // The constructor has already shown number 1, so setNumber(1) on a fresh counter returns here.
    if (number == m_number && !text().isEmpty())
        return;
    m_number = number;
    retranslate();
}

void QuestionCounter::retranslate() { setText(questionCounterText(m_number)); }
