#pragma once
// The sizes the sign-in pages' own widgets paint with, named once. Gaps come from the theme's
// spacing scale; the shapes of the feature itself have their own sizes here. Paint code uses these
// names, never bare numbers.
#include "core/theme/app_theme.h"

namespace auth_metrics {

// The language pill (AuthLanguagePicker): a globe, the language's name and a drop-down arrow.
namespace language_picker {
constexpr int kHeight = 36;
constexpr int kRadius = 18; // half the height: the ends are round
inline int startPadding() { return AppTheme::current().spacing.md; } // before the globe
inline int iconGap() { return AppTheme::current().spacing.xsPlus; } // between the globe and the name
inline int arrowGap() { return AppTheme::current().spacing.xxs; } // between the name and the arrow
inline int endPadding() { return AppTheme::current().spacing.sm; } // after the arrow
constexpr int kIcon = 18;
constexpr int kIconTop = 9;
constexpr int kArrow = 20;
constexpr int kArrowTop = 8;
} // namespace language_picker

// The round light/dark switch (AuthThemeToggle).
namespace theme_toggle {
constexpr int kSize = 40;
constexpr int kIcon = 20;
} // namespace theme_toggle

// The box that shows why signing in failed (AuthErrorBox).
namespace error_box {
constexpr qreal kTint = 0.10;
constexpr qreal kBorderAlpha = 0.30;
constexpr int kRadius = 10;
} // namespace error_box

// The rounded square with the "person_add" mark above the registration form.
namespace register_badge {
constexpr int kSize = 56;
constexpr int kRadius = 16;
constexpr int kIcon = 30;
} // namespace register_badge

} // namespace auth_metrics
