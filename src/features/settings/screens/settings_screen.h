#pragma once
// Settings of every role: the interface language among the server's languages (a signed-in
// user's choice is stored on the server first and applied to the interface after), the
// appearance, and what the application is.
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ChoiceChip;
class CircularProgress;
class FlowLayout;
class MaterialButton;
class StateView;
class ThemePicker;
class StyledLabel;
class AppBar;
namespace account_kit {
class InfoRow;
} // namespace account_kit

class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);

    bool isChangingLanguage() const { return m_isChangingLanguage; }
    QCoro::Task<void> onLanguageSelected(QString code);
    QList<ChoiceChip *> languageChips() const { return m_chips; }
    ThemePicker *themeControl() const { return m_theme; }
    MaterialButton *copyDiagnosticsButton() const { return m_copyDiagnostics; }

private:
    void retranslate();
    void syncLanguages();
    void syncSelection();
    void loadLanguages();

    AppBar *m_bar;
    StyledLabel *m_languageTitle;
    CircularProgress *m_languageBusy;
    // The platform's language list, loaded on every visit; the chips stay while it reloads.
    LoadState m_languages;
    StateView *m_languageBody;
    QWidget *m_chipBox;
    FlowLayout *m_chipFlow;
    QList<ChoiceChip *> m_chips;
    QStringList m_chipCodes;
    StyledLabel *m_appearanceTitle;
    ThemePicker *m_theme;
    StyledLabel *m_aboutTitle;
    account_kit::InfoRow *m_appName;
    account_kit::InfoRow *m_version;
    StyledLabel *m_tagline;
    MaterialButton *m_copyDiagnostics; // version, platform and the log's last lines, for a problem report
    bool m_isChangingLanguage = false;
};
