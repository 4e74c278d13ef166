#pragma once
// The sizes the dashboard's widgets paint with, named once. Gaps and paddings come from the theme's
// spacing scale; the shapes of the feature itself have their own sizes here. Paint code uses these
// names, never bare numbers.
#include "core/theme/app_theme.h"

namespace dashboard_metrics {

// One finished test of the recent list (TestSessionCard).
namespace test_session_card {
constexpr int kRadius = 14;
inline int padding() { return AppTheme::current().spacing.mdPlus; }
// The tile with the score, tinted with the score's colour.
constexpr int kScoreBox = 50;
constexpr int kScoreRadius = 12;
constexpr qreal kScoreTint = 0.1;
constexpr int kScoreFontSize = 15;
constexpr int kScoreWeight = 700;
inline int textGap() { return AppTheme::current().spacing.md; } // between the score and the text
inline int chevronGap() { return AppTheme::current().spacing.sm; } // between the text and the chevron
constexpr int kChevron = 22;
constexpr int kTitleFontSize = 15;
constexpr int kTitleWeight = 600;
inline int titleDrop() { return AppTheme::current().spacing.xxs; } // the title starts below the padding
constexpr int kTitleLine = 22;
// The details row: the correct answers and the date, each after a small icon.
constexpr int kDetailFontSize = 12;
constexpr int kDetailWeight = 500;
constexpr int kDetailTop = 28; // below the padding, under the title
constexpr int kDetailLine = 20;
constexpr int kDetailIcon = 16;
constexpr int kDetailIconDrop = 2; // centres the icon on the line: (line - icon) / 2
constexpr int kDetailIconAdvance = 20; // where the text starts, past the icon
inline int detailGap() { return AppTheme::current().spacing.mdPlus; } // between the two details
} // namespace test_session_card

} // namespace dashboard_metrics
