#pragma once
// The practice test's own colours (status green, red and orange, the brand blues of its controls),
// read from the theme in force.
#include "core/theme/app_theme.h"

namespace PracticeColors {
inline QColor correct() { return AppTheme::current().colors.correct; }
inline QColor wrong() { return AppTheme::current().colors.incorrect; }
inline QColor orange() { return AppTheme::current().colors.caution; }
inline QColor brand() { return AppTheme::current().colors.brand; } // main button, progress bar
inline QColor chip() { return AppTheme::current().colors.brandSecondary; } // question type chip
inline QColor progressTrack() { return AppTheme::current().progress.track; }
} // namespace PracticeColors
