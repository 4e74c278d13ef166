#pragma once
// One process-wide signal source: kit widgets connect to changed() and repaint on a theme switch.
#include <QObject>

class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    static ThemeNotifier &instance();

Q_SIGNALS:
    void changed();

private:
    ThemeNotifier() = default;
};
