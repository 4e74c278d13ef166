#pragma once
// The sizes the planner's widgets paint and lay out, named once; gaps come from the theme's spacing
// scale.
#include "core/theme/app_theme.h"

namespace planner_metrics {

// A topic chip.
constexpr int kChipHeight = 30;
constexpr int kChipIcon = 18;
inline int chipRadius() { return AppTheme::current().spacing.sm; }
// Before the icon (at the start of the reading direction).
inline int chipStart() { return AppTheme::current().spacing.sm; }
// Between the icon and the title, and between two chips of a row.
inline int chipGap()
{
    const SpacingTokens &s = AppTheme::current().spacing;
    return s.xs + s.xxs;
}
// After the title: room the size asks for, and the part of it the title may not use.
inline int chipEnd() { return AppTheme::current().spacing.md; }
inline int chipTextSlack() { return AppTheme::current().spacing.xs; }
// The hover tint of a chip, and how faint a chip that opens nothing is drawn.
constexpr qreal kChipHoverAlpha = 0.10;
constexpr qreal kDisabledOpacity = 0.55;

// The page: the list's margins, the gap before a day's heading, the gap after the month's name.
inline QMargins listMargins()
{
    const SpacingTokens &s = AppTheme::current().spacing;
    return {s.lg, s.lg, s.lg, s.xl};
}
inline int dayHeadingGap() { return AppTheme::current().spacing.sm; }
inline int barEndGap() { return AppTheme::current().spacing.sm; }
// The assigned test's result page.
inline int resultMargin() { return AppTheme::current().spacing.xl; }

} // namespace planner_metrics
