#pragma once
// The sizes the catalogue's widgets paint with, named once. Gaps and paddings come from the theme's
// spacing scale; the shapes of the feature itself have their own sizes here. Paint code uses these
// names, never bare numbers.
#include "core/theme/app_theme.h"

namespace catalogue_metrics {

// One choice of the grade or difficulty sheet (ChoiceRow in ChoiceSheet).
namespace choice_row {
constexpr int kHeight = 50;
constexpr int kPreferredWidth = 320;
constexpr qreal kHoverWash = 0.04;
constexpr qreal kPressedWash = 0.08;
// The hover wash stops short of the sheet's sides and leaves a pixel between rows.
inline int washInsetX() { return AppTheme::current().spacing.xs; }
constexpr int kWashInsetY = 1;
constexpr int kRadius = 10;
inline int padding() { return AppTheme::current().spacing.lgPlus; } // at both ends of the row
constexpr int kFontSize = 15;
constexpr int kWeight = 400;
constexpr int kCurrentWeight = 600; // the choice in force
constexpr int kCheck = 22; // the mark after the choice in force
constexpr int kCheckRoom = 32; // the text stops this far from the end, for the mark
// The focus ring sits just inside the wash.
constexpr int kFocusInsetX = 5;
constexpr int kFocusInsetY = 2;
} // namespace choice_row

// The grade headings of the result list (CatalogueGrid); its layout sizes live in the class.
namespace grid {
constexpr int kHeadingFontSize = 17;
constexpr int kHeadingWeight = 700;
inline int headingBottomGap() { return AppTheme::current().spacing.sm; } // between a heading and its tiles
} // namespace grid

// A filter of the catalogue (FilterPill); its height, side padding and icon size live in its file.
namespace filter_pill {
constexpr qreal kHoverWash = 0.06;
constexpr qreal kPressedWash = 0.12;
inline int iconGap() { return AppTheme::current().spacing.xs; } // between the icon and the label
} // namespace filter_pill

} // namespace catalogue_metrics
