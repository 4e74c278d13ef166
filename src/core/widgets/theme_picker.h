#pragma once
// The appearance choice, the same on every screen that offers it: Light, System and Dark as
// segments with their icons, bound to the settings. A choice is saved at once; the segments follow
// the saved mode (also when another screen changes it) and the interface language.
#include "core/widgets/segmented_control.h"

#include <QPointer>

class SettingsProvider;
enum class ThemeMode;

class ThemePicker : public SegmentedControl {
    Q_OBJECT
public:
    // Binds to the session's settings, when there are any.
    explicit ThemePicker(QWidget *parent = nullptr);

    // Follows `settings` from now on (not owned); null leaves the picker showing System.
    void bind(SettingsProvider *settings);
    SettingsProvider *settings() const;

    // The mode of each segment, in order.
    static ThemeMode modeAt(int index);
    static int indexOf(ThemeMode mode);

private:
    void retranslate();
    void sync();
    void choose(int index);

    QPointer<SettingsProvider> m_settings;
    bool m_syncing = false;
};
