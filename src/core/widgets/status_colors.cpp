/*
 * Maps difficulty, progress and score values to colours of the current theme. Nothing is cached:
 * each call reads the theme anew, so callers must ask again after a theme switch.
 */
#include "core/widgets/status_colors.h"

#include "core/theme/app_theme.h"

namespace status_colors {

QColor green() { return AppTheme::current().colors.success; }
QColor amber() { return AppTheme::current().colors.warning; }
QColor red() { return AppTheme::current().palette.error; }
QColor orange() { return AppTheme::current().colors.accentForeground; }
QColor grey() { return AppTheme::current().colors.neutral; }
QColor blue() { return AppTheme::current().colors.info; }
QColor brand() { return AppTheme::current().colors.brandForeground; }
QColor purple() { return AppTheme::current().colors.insight; }
QColor gold() { return AppTheme::current().colors.gold; }

// Levels outside 1 to 3, such as 0, negatives or 4, need no check by the caller.
QColor difficultyColor(qint64 level)
{
    switch (level) {
    case 1:
        return green();
    case 2:
        return amber();
    case 3:
        return red();
    default:
        return grey();
    }
}

// 80 is green, 79.9 and 50 amber, 49.9 orange. A fraction such as 0.8 would land in orange.
QColor progressColor(double p)
{
    if (p >= 80)
        return green();
    if (p >= 50)
        return amber();
    return orange();
}

// Stricter than progressColor() in the middle: 55 is red here but amber there.
QColor scoreColor(double score)
{
    if (score >= 80)
        return green();
    if (score >= 60)
        return amber();
    return red();
}

} // namespace status_colors
