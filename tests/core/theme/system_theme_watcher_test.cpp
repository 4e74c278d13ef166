/*
 * Feeds colour scheme values straight into SystemThemeWatcher and checks the dark or light answer,
 * first through the static conversion and then on live objects with a signal spy. The live tests
 * also change the application palette, which is shared by the whole process, and a guard puts it
 * back.
 */
#include "core/theme/system_theme_watcher.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QVariant>

#ifdef VELMORA_HAVE_QTDBUS
#include <QDBusVariant>
#endif

#include <gtest/gtest.h>

namespace {

// Starts from the current application palette and changes the Window role alone, so that is the
// one colour that differs.
QPalette paletteWithWindow(QColor window)
{
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, window);
    return p;
}

// Restores the application palette whatever the test did to it.
struct PaletteGuard {
    // Saved on construction, so the guard must come before the first setPalette. Declared ahead of
    // the watcher, it is also destroyed after it, and the restoring change reaches no live
    // watcher.
    QPalette saved = QApplication::palette();
    ~PaletteGuard() { QApplication::setPalette(saved); }
};

} // namespace

TEST(SystemThemeWatcher, ReadsThePortalColorScheme)
{
    // An empty optional means no preference. The text "1" gives none either, although it could be
    // converted to the number for dark.
    const struct {
        const char *name;
        QVariant value;
        std::optional<bool> dark;
    } rows[] = {
        {"prefer dark", QVariant(1u), true},
        {"prefer light", QVariant(2u), false},
        {"no preference", QVariant(0u), std::nullopt},
        {"unknown number", QVariant(7u), std::nullopt},
        {"signed number", QVariant(1), true},
        {"text", QVariant(QStringLiteral("1")), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
#ifdef VELMORA_HAVE_QTDBUS
        {"one variant", QVariant::fromValue(QDBusVariant(QVariant(1u))), true},
        {"two variants", QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(2u))))), false},
#endif
    };
    for (const auto &r : rows)
        EXPECT_EQ(SystemThemeWatcher::darkFromColorScheme(r.value), r.dark) << r.name;
}

TEST(SystemThemeWatcher, StatedPreferenceWinsOverThePaletteAndIsFollowedLive)
{
    PaletteGuard guard;
    QApplication::setPalette(paletteWithWindow(Qt::white));
    SystemThemeWatcher watcher;
    QSignalSpy changed(&watcher, &SystemThemeWatcher::changed);

    watcher.applyColorScheme(QVariant(1u));
    EXPECT_TRUE(watcher.isDark());
    EXPECT_EQ(changed.count(), 1);

    // The palette does not override a stated preference.
    QApplication::setPalette(paletteWithWindow(Qt::white));
    EXPECT_TRUE(watcher.isDark());

    watcher.applyColorScheme(QVariant(2u));
    EXPECT_FALSE(watcher.isDark());
    // The count went from one to two, so setting the white palette in between emitted nothing.
    EXPECT_EQ(changed.count(), 2);
}

TEST(SystemThemeWatcher, WithoutAPreferenceThePaletteDecides)
{
    PaletteGuard guard;
    QApplication::setPalette(paletteWithWindow(Qt::white));
    SystemThemeWatcher watcher;
    // Applied before the spy exists, so a signal from this step would not be counted below.
    watcher.applyColorScheme(QVariant(0u));
    QSignalSpy changed(&watcher, &SystemThemeWatcher::changed);
    EXPECT_FALSE(watcher.isDark());

    QApplication::setPalette(paletteWithWindow(QColor(0x20, 0x20, 0x24)));
    EXPECT_TRUE(watcher.isDark());
    EXPECT_EQ(changed.count(), 1);

    QApplication::setPalette(paletteWithWindow(QColor(0xF0, 0xF0, 0xF0)));
    EXPECT_FALSE(watcher.isDark());
    EXPECT_EQ(changed.count(), 2);
}
