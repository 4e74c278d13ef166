#include "features/main/screens/main_screen.h"

#include "core/localization/app_localizations.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"

MainScreen::MainScreen(QWidget *parent)
    : AdaptiveScaffold(Destinations::studentPrimary(AppLocalizations::current()),
                       Destinations::studentSecondary(AppLocalizations::current()),
                       Destinations::kStudentMoreRoute.toString(), parent)
{
    // Labels follow the interface language; the page and the selection stay as they are.
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &MainScreen::retranslate);
}

void MainScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    setDestinations(Destinations::studentPrimary(texts), Destinations::studentSecondary(texts));
}

RoleShell::RoleShell(const QString &role, QWidget *parent)
    : AdaptiveScaffold(Destinations::roleShell(role), {}, std::nullopt, parent)
{
    // The role shells' labels, like "Logout" in the menu, follow the interface language.
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this,
                [this, role] { setDestinations(Destinations::roleShell(role), {}); });
}
