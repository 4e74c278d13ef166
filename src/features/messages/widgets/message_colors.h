#pragma once
// The colours of the messaging screens, read from the theme in force.
#include "core/theme/app_theme.h"

namespace MessageColors {
inline QColor supportAvatar() { return AppTheme::current().colors.supportAvatar; }
inline QColor online() { return AppTheme::current().colors.online; }
inline QColor otherBubble() { return AppTheme::current().colors.otherBubble; }
inline QColor mineTime() { return AppTheme::current().colors.mineTime; }
inline QColor otherTime() { return AppTheme::current().colors.otherTime; }
} // namespace MessageColors
