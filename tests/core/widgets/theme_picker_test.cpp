// The one appearance picker of the profile and settings screens: it shows the saved mode, saves a
// choice at once, and every picker on screen follows a change made in any of them.
#include "widget_test_support.h"

#include "core/services/storage_service.h"
#include "core/settings/settings_provider.h"
#include "core/widgets/theme_picker.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Settings {
    Settings()
        : storage(std::make_unique<MemorySecretStore>(), dir.filePath(QStringLiteral("prefs.json"))),
          settings(QStringLiteral("en"), storage)
    {
        QCoro::waitFor(storage.init());
    }
    QTemporaryDir dir;
    StorageService storage;
    SettingsProvider settings;
};

} // namespace

TEST(ThemePicker, ShowsTheSavedModeSavesAChoiceAndFollowsOtherPickers)
{
    Settings s;
    s.storage.setThemeMode(QStringLiteral("dark"));
    ThemePicker profile;
    ThemePicker settingsPage;
    profile.bind(&s.settings);
    settingsPage.bind(&s.settings);
    EXPECT_EQ(profile.count(), 3);
    EXPECT_EQ(profile.accessibleName(), QStringLiteral("Appearance"));
    EXPECT_EQ(profile.currentIndex(), ThemePicker::indexOf(ThemeMode::system)); // before the settings are read

    QCoreApplication::processEvents(); // the saved settings are read
    EXPECT_EQ(profile.currentIndex(), ThemePicker::indexOf(ThemeMode::dark));
    EXPECT_EQ(settingsPage.currentIndex(), ThemePicker::indexOf(ThemeMode::dark));

    // A choice in one picker is saved and shown by the other.
    profile.setFocus();
    QTest::keyClick(&profile, Qt::Key_Home);
    EXPECT_EQ(ThemePicker::modeAt(profile.currentIndex()), ThemeMode::light);
    EXPECT_EQ(s.settings.themeMode(), ThemeMode::light);
    EXPECT_EQ(s.storage.getThemeMode(), QStringLiteral("light"));
    EXPECT_EQ(settingsPage.currentIndex(), ThemePicker::indexOf(ThemeMode::light));

    // A change made elsewhere (the sign-in screen's toggle) reaches both.
    QCoro::waitFor(s.settings.setThemeMode(ThemeMode::system));
    EXPECT_EQ(profile.currentIndex(), ThemePicker::indexOf(ThemeMode::system));
    EXPECT_EQ(settingsPage.currentIndex(), ThemePicker::indexOf(ThemeMode::system));
}
