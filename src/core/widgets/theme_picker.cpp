/*
 * Keeps a three-segment control and the saved theme mode in step. A pick by the user goes through
 * choose() to the settings, whose themeModeChanged signal leads back to sync(). m_syncing is
 * raised while code changes the segments, so that choose() does not take those index changes for a
 * pick and save them.
 */
#include "core/widgets/theme_picker.h"

#include "core/localization/app_localizations.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"

namespace {
// The order must match the labels and icons in retranslate(), and system must stay at index 1, the
// fallback of indexOf().
const ThemeMode kModes[] = {ThemeMode::light, ThemeMode::system, ThemeMode::dark};
} // namespace

ThemePicker::ThemePicker(QWidget *parent) : SegmentedControl(parent)
{
    connect(this, &SegmentedControl::currentIndexChanged, this, &ThemePicker::choose);
    bind(provider<SettingsProvider>());
}

ThemeMode ThemePicker::modeAt(int index) { return index >= 0 && index < 3 ? kModes[index] : ThemeMode::system; }

int ThemePicker::indexOf(ThemeMode mode)
{
    for (int i = 0; i < 3; ++i)
        if (kModes[i] == mode)
            return i;
    return 1;
}

SettingsProvider *ThemePicker::settings() const { return m_settings.data(); }

void ThemePicker::bind(SettingsProvider *settings)
{
    // Without this, binding the same provider twice would run sync() twice for each change, and a
    // replaced provider would go on driving the picker.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings) {
        connect(settings, &SettingsProvider::themeModeChanged, this, &ThemePicker::sync);
        connect(settings, &SettingsProvider::languageChanged, this, &ThemePicker::retranslate);
    }
    retranslate();
}

void ThemePicker::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_syncing = true;
    setItems({t.get(u"light"), t.get(u"system"), t.get(u"dark")},
             {QStringLiteral("light_mode"), QStringLiteral("brightness_auto"), QStringLiteral("dark_mode")});
    m_syncing = false;
    setAccessibleName(t.get(u"appearance"));
    sync();
}

void ThemePicker::sync()
{
    m_syncing = true;
    setCurrentIndex(indexOf(m_settings ? m_settings->themeMode() : ThemeMode::system));
    m_syncing = false;
}

void ThemePicker::choose(int index)
{
    if (m_syncing || !m_settings || index < 0 || index >= 3 || m_settings->themeMode() == kModes[index])
        return;
    startDetached(m_settings->setThemeMode(kModes[index]), m_settings.data(), QStringLiteral("Theme change"));
}
