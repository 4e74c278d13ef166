#pragma once
// Colours that screens use directly, outside the two theme token sets.
#include <QColor>

namespace AppColors {

// Fills under white text (notices, a destructive button): dark enough for 4.5:1 with white.
inline constexpr QRgb success = 0xFF047857;
inline constexpr QRgb failure = 0xFFC62828;
inline constexpr QRgb warning = 0xFFF59E0B;
inline constexpr QRgb info = 0xFF3B82F6;
inline constexpr QRgb brand = 0xFF0F4376;
inline constexpr QRgb brandLight = 0xFF155B9A;
inline constexpr QRgb accent = 0xFFF66838;
// Caption buttons (window title bar).
inline constexpr QRgb captionCloseHover = 0xFFE81123;

QColor tileBackground(bool dark);
// Same colour at the given opacity (0..1), for tints such as "primary at 10 %".
QColor withAlpha(const QColor &color, qreal opacity);

// The WCAG contrast ratio of two opaque colours, 1 to 21.
double contrast(const QColor &a, const QColor &b);
// `ink` as text or an icon on `background`: the same hue, darkened on a light background or
// lightened on a dark one just enough to reach `ratio` (4.5 for text, 3 for icons). For colours
// that come with the data (a course's colour), which no palette can vet in advance.
QColor readableOn(const QColor &ink, const QColor &background, double ratio = 4.5);

} // namespace AppColors
