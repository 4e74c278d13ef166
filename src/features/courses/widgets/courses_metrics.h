#pragma once
// The sizes the course widgets paint with, named once. Gaps and paddings come from the theme's
// spacing scale; the shapes of the feature itself (number tiles, badges, icon boxes) have their own
// sizes here. Paint code uses these names, never bare numbers.
#include "core/theme/app_theme.h"

namespace courses_metrics {

// How strongly a hovered or pressed card is washed with the text colour.
constexpr qreal kHoverWash = 0.04;
constexpr qreal kPressedWash = 0.08;

// One topic of a course's list (NodeRow).
namespace node_row {
constexpr int kRadius = 14;
inline int padding() { return AppTheme::current().spacing.mdPlus; } // at both ends of the row
inline int textGap() { return AppTheme::current().spacing.mdPlus; } // between the number and the text
inline int chevronGap() { return AppTheme::current().spacing.sm; } // between the badge and the chevron
inline int badgeGap() { return AppTheme::current().spacing.smPlus; } // between the text and the badge
inline int categoryDrop() { return AppTheme::current().spacing.xxs; } // the category starts below the centre
// The tile with the topic's position, tinted with the course's colour.
constexpr int kNumber = 40;
constexpr int kNumberRadius = 10;
constexpr qreal kNumberTint = 0.1;
constexpr int kNumberFontSize = 15;
constexpr int kNumberWeight = 700;
constexpr int kTitleFontSize = 15;
constexpr int kTitleWeight = 600;
constexpr int kTitleLine = 22;
constexpr int kTitleRise = 20; // above the centre when a category line follows
constexpr int kCategoryFontSize = 13;
constexpr int kCategoryWeight = 400;
constexpr int kCategoryLine = 20;
// The difficulty badge.
constexpr int kBadgeHeight = 24;
constexpr int kBadgePadding = 16; // around the text, both sides together
constexpr int kBadgeRadius = 8;
constexpr qreal kBadgeTint = 0.1;
constexpr int kBadgeFontSize = 12;
constexpr int kBadgeWeight = 600;
constexpr int kChevron = 22;
} // namespace node_row

// One course of the courses page (CourseCard).
namespace course_card {
constexpr qreal kShadowRoom = 2.5; // the card sits this far inside its widget for its shadow
constexpr int kHoverLift = 4; // extra elevation while hovered
constexpr int kRadius = 16;
inline int padding() { return AppTheme::current().spacing.lg; }
// The coloured box with the course's icon.
constexpr int kIconBox = 56;
constexpr int kIconBoxRadius = 14;
constexpr int kIcon = 28;
inline int nameGap() { return AppTheme::current().spacing.mdPlus; } // between the icon box and the name
constexpr int kNameFontSize = 16;
constexpr int kNameWeight = 700;
constexpr int kNameLine = 22;
constexpr int kNameLines = 2;
inline int descriptionGap() { return AppTheme::current().spacing.xs; } // between the name and the description
constexpr int kDescriptionFontSize = 13;
constexpr int kDescriptionWeight = 400;
constexpr int kDescriptionLines = 2;
constexpr int kLine = 20; // a line of the description and the topic count
// The topic count at the bottom: a book icon and the count.
constexpr int kCountIconBox = 18;
constexpr int kCountIconDrop = 1; // the icon sits one pixel below the count's line
constexpr int kCountIcon = 16;
constexpr double kCountIconContrast = 3.0; // an icon needs less contrast than text
constexpr int kCountFontSize = 13;
constexpr int kCountWeight = 600;
constexpr int kCountIndent = 24; // where the count's text starts, past the icon
} // namespace course_card

// The course's coloured header that collapses into a bar as the page scrolls (CourseHeader).
namespace course_header {
constexpr qreal kGradientEndAlpha = 0.8; // the gradient fades to this share of the colour's alpha
constexpr int kWatermark = 80; // the course's icon, large and faint, in the middle
constexpr qreal kWatermarkAlpha = 0.3; // when expanded; it fades out as the header collapses
constexpr int kTitleExpandedSize = 22;
constexpr int kTitleShrink = 4; // collapsed, the title is this many pixels smaller
constexpr int kTitleWeight = 700;
inline int titleInset() { return AppTheme::current().spacing.lg; } // from the sides when expanded
constexpr int kTitleCollapsedLeft = 56; // past the back button when collapsed
constexpr int kTitleBottom = 18; // the title's middle above the bottom when expanded
constexpr int kTitleBox = 32;
} // namespace course_header

} // namespace courses_metrics
