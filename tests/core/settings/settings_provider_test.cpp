/*
 * Drives a SettingsProvider over a real StorageService that keeps secrets in memory and
 * preferences in a file. A test puts values into the storage, constructs the provider and then
 * pumps the event loop, because the saved values are not applied until the load runs. Setters
 * return QCoro tasks, which are waited for before the provider, the storage and the signal counts
 * are compared. Where a spy is attached matters: before the load it sees the load's own
 * notification, after it only those of the setters.
 */
#include "core/settings/settings_provider.h"

#include "core/services/storage_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A storage over memory secrets and a preferences file in a fresh folder.
struct Storage {
    // An empty path selects prefs.json inside the temporary folder; a test that needs saving to
    // fail passes a path of its own.
    explicit Storage(const QString &prefsPath = {})
        : storage(std::make_unique<MemorySecretStore>(),
                  prefsPath.isEmpty() ? dir.filePath(QStringLiteral("prefs.json")) : prefsPath)
    {
        // Waiting here lets the tests use the storage at once, without handling the init task
        // themselves.
        QCoro::waitFor(storage.init());
    }
    // Must stay declared before storage, whose initializer calls dir.filePath(). Destruction runs
    // the other way round, so the folder is removed after the storage is gone.
    QTemporaryDir dir;
    StorageService storage;
};

// Handles the events already pending and returns without waiting for later ones. A load that came
// to depend on a timer or a worker thread could still be unfinished afterwards.
void finishLoad() { QCoreApplication::processEvents(); }

} // namespace

TEST(SettingsProvider, LoadReadsTheSavedThemeModeAfterConstruction)
{
    // Matching is case-sensitive: "dark" gives dark, while "Dark" falls back to system, the same
    // result as with nothing saved.
    const struct {
        std::optional<QString> saved;
        ThemeMode expected;
    } rows[] = {
        {QStringLiteral("dark"), ThemeMode::dark},     {QStringLiteral("light"), ThemeMode::light},
        {QStringLiteral("system"), ThemeMode::system}, {QStringLiteral(""), ThemeMode::system},
        {QStringLiteral("Dark"), ThemeMode::system},   {std::nullopt, ThemeMode::system},
    };
    for (const auto &r : rows) {
        // A fresh storage for each row keeps the previous row's value from reaching the row that
        // saves nothing.
        Storage s;
        if (r.saved)
            s.storage.setThemeMode(*r.saved);
        SettingsProvider settings(QStringLiteral("en"), s.storage);
        // Attached before the load runs, or its single notification would be missed.
        QSignalSpy changed(&settings, &Notifier::changed);
        // Until the load runs, the mode is system.
        EXPECT_EQ(settings.themeMode(), ThemeMode::system);
        EXPECT_FALSE(settings.isLoaded());
        finishLoad();
        EXPECT_TRUE(settings.isLoaded());
        EXPECT_EQ(settings.themeMode(), r.expected) << qPrintable(r.saved.value_or(QStringLiteral("<absent>")));
        EXPECT_EQ(changed.count(), 1) << "the load notifies once, changed or not";
    }
}

TEST(SettingsProvider, SavedLanguageReplacesTheConstructorsCodeOnLoad)
{
    // The constructor's code is only a fallback: "ru" stays when nothing is saved, while a saved
    // "xx" replaces "en" without being checked against known languages.
    const struct {
        const char *constructed;
        std::optional<QString> saved;
        const char *afterLoad;
    } rows[] = {
        {"en", QStringLiteral("ru"), "ru"},
        {"ru", std::nullopt, "ru"},
        {"en", QStringLiteral("xx"), "xx"},
    };
    for (const auto &r : rows) {
        Storage s;
        if (r.saved)
            s.storage.setLanguage(*r.saved);
        SettingsProvider settings(QString::fromLatin1(r.constructed), s.storage);
        EXPECT_EQ(settings.languageCode(), QString::fromLatin1(r.constructed));
        finishLoad();
        EXPECT_EQ(settings.languageCode(), QString::fromLatin1(r.afterLoad));
    }
}

TEST(SettingsProvider, SettersSaveAndNotify)
{
    Storage s;
    SettingsProvider settings(QStringLiteral("en"), s.storage);
    finishLoad();
    // Attached after the load, so the total of 3 below comes from the setters alone: dark, system
    // and "xx".
    QSignalSpy changed(&settings, &Notifier::changed);

    QCoro::waitFor(settings.setThemeMode(ThemeMode::dark));
    EXPECT_EQ(s.storage.getThemeMode(), QStringLiteral("dark"));
    // Following the system is saved as a value, not by removing the key.
    QCoro::waitFor(settings.setThemeMode(ThemeMode::system));
    EXPECT_EQ(s.storage.getThemeMode(), QStringLiteral("system"));
    EXPECT_EQ(settings.themeMode(), ThemeMode::system);

    // Codes are not checked: an unknown one is kept and saved.
    QCoro::waitFor(settings.setLanguage(QStringLiteral("xx")));
    EXPECT_EQ(settings.languageCode(), QStringLiteral("xx"));
    EXPECT_EQ(s.storage.getLanguage(), QStringLiteral("xx"));
    EXPECT_EQ(changed.count(), 3);

    // A new object over the same storage starts from what was saved.
    SettingsProvider next(QStringLiteral("en"), s.storage);
    finishLoad();
    EXPECT_EQ(next.languageCode(), QStringLiteral("xx"));
    EXPECT_EQ(next.themeMode(), ThemeMode::system);
}

TEST(SettingsProvider, SignalsSayWhichPreferenceChanged)
{
    Storage s;
    SettingsProvider settings(QStringLiteral("en"), s.storage);
    finishLoad();
    QSignalSpy language(&settings, &SettingsProvider::languageChanged);
    QSignalSpy theme(&settings, &SettingsProvider::themeModeChanged);
    // The counts are running totals, so the rows depend on their order: repeating dark leaves
    // theme at 1, and light then raises it to 2.
    const struct {
        const char *step;
        std::function<QCoro::Task<void>()> run;
        int language;
        int theme;
    } rows[] = {
        {"dark theme", [&] { return settings.setThemeMode(ThemeMode::dark); }, 0, 1},
        {"dark again", [&] { return settings.setThemeMode(ThemeMode::dark); }, 0, 1},
        {"Persian", [&] { return settings.setLanguage(QStringLiteral("fa")); }, 1, 1},
        {"Persian again", [&] { return settings.setLanguage(QStringLiteral("fa")); }, 1, 1},
        {"light theme", [&] { return settings.setThemeMode(ThemeMode::light); }, 1, 2},
    };
    for (const auto &r : rows) {
        QCoro::waitFor(r.run());
        EXPECT_EQ(language.count(), r.language) << r.step;
        EXPECT_EQ(theme.count(), r.theme) << r.step;
    }

    // The first load announces what differs from the values the object started with.
    SettingsProvider next(QStringLiteral("en"), s.storage);
    QSignalSpy nextLanguage(&next, &SettingsProvider::languageChanged);
    QSignalSpy nextTheme(&next, &SettingsProvider::themeModeChanged);
    finishLoad();
    // The storage now holds "fa" and light, while the new object started with "en" and system, so
    // both signals fire once.
    EXPECT_EQ(nextLanguage.count(), 1);
    EXPECT_EQ(nextTheme.count(), 1);
}

TEST(SettingsProvider, FailedSaveKeepsTheValueInMemoryWithoutNotifying)
{
    QTemporaryDir dir;
    // The preferences file would go below a plain file, so every save fails.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Storage s(blocker + QStringLiteral("/prefs.json"));

    SettingsProvider settings(QStringLiteral("en"), s.storage);
    finishLoad();
    QSignalSpy changed(&settings, &Notifier::changed);
    QCoro::waitFor(settings.setThemeMode(ThemeMode::dark));
    QCoro::waitFor(settings.setLanguage(QStringLiteral("fa")));
    EXPECT_EQ(settings.themeMode(), ThemeMode::dark);
    EXPECT_EQ(settings.languageCode(), QStringLiteral("fa"));
    // Both values changed in memory, yet nothing was announced: the notification depends on a
    // successful save.
    EXPECT_EQ(changed.count(), 0);
}

TEST(SettingsProvider, EffectiveDarknessFollowsTheSystemOnlyInSystemMode)
{
    // The system's state is passed in, so no real desktop theme is involved. Light with a dark
    // system stays light, and dark with a light system stays dark.
    const struct {
        ThemeMode mode;
        bool systemDark;
        bool dark;
    } rows[] = {
        {ThemeMode::light, true, false}, {ThemeMode::light, false, false}, {ThemeMode::dark, false, true},
        {ThemeMode::dark, true, true},   {ThemeMode::system, true, true},  {ThemeMode::system, false, false},
    };
    Storage s;
    SettingsProvider settings(QStringLiteral("en"), s.storage);
    finishLoad();
    for (const auto &r : rows) {
        QCoro::waitFor(settings.setThemeMode(r.mode));
        EXPECT_EQ(settings.isDark(r.systemDark), r.dark) << qPrintable(themeModeName(r.mode)) << " " << r.systemDark;
    }
}
