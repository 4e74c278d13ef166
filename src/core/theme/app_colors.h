#pragma once
// Colours that screens use directly, outside the two theme token sets.
#include <QColor>

namespace AppColors {

inline constexpr QRgb success = 0xFF10B981;
inline constexpr QRgb failure = 0xFFEF4444;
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

} // namespace AppColors
