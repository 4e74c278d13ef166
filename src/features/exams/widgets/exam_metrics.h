#pragma once
// The sizes the exam screens paint and lay out, named once; gaps come from the theme's spacing
// scale.
#include "core/theme/app_theme.h"

#include <QMargins>

namespace exam_metrics {

// The exam and its results read in one column at most this wide.
constexpr int kColumnWidth = 760;
// The exam list's column, and its course selector.
constexpr int kListWidth = 1600;
constexpr int kSelectorWidth = 480;
// The exam list's small progress ring, and the icons that lead exam and attempt cards.
constexpr int kSmallRing = 28;
constexpr int kCardIcon = 28;
// Question cards are measured at least this wide before the list has its width.
constexpr int kMinCardWidth = 200;
// The viewport's width a question card does not get (the column's side margins).
inline int cardInset() { return 2 * AppTheme::current().spacing.lg; }
// The gap above a section title of the exam list.
inline int sectionGap() { return AppTheme::current().spacing.sm; }

// The box around the AI's feedback: its padding, its corner and how strongly it is tinted.
inline QMargins feedbackPadding()
{
    const SpacingTokens &s = AppTheme::current().spacing;
    return {s.md, s.sm + s.xxs, s.md, s.sm + s.xxs};
}
inline int feedbackRadius()
{
    const SpacingTokens &s = AppTheme::current().spacing;
    return s.sm + s.xxs;
}
constexpr qreal kFeedbackTint = 0.08;

} // namespace exam_metrics
