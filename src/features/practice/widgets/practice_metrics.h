#pragma once
// The sizes the practice test's widgets paint and lay out, named once; gaps come from the theme's
// spacing scale.
#include "core/theme/app_theme.h"

#include <QMargins>

namespace practice_metrics {

// The verdict panel: its corner, its border and how strongly the verdict's colour tints it.
inline int feedbackRadius() { return AppTheme::current().spacing.md; }
constexpr qreal kFeedbackBorder = 1;
constexpr qreal kFeedbackTint = 0.10;

// The question page: the progress bar, the column's margins and the main button's row.
constexpr int kProgressHeight = 4;
inline QMargins questionMargins()
{
    const int m = AppTheme::current().spacing.lg;
    return {m, m, m, m};
}
inline QMargins buttonRowMargins()
{
    const SpacingTokens &s = AppTheme::current().spacing;
    return {s.lg, s.sm, s.lg, s.lg};
}
constexpr int kMainButtonHeight = 48;
// The hint sheet.
inline QMargins hintMargins()
{
    const SpacingTokens &s = AppTheme::current().spacing;
    return {s.xl, s.xs, s.xl, s.xl};
}

// The results sheet's score panel: a diagonal gradient of the verdict's colour.
constexpr qreal kScoreGradientStartAlpha = 0.8; // the gradient starts at this share and ends at full
constexpr int kScorePanelRadius = 16;

} // namespace practice_metrics
