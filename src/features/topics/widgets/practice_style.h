#pragma once
// The practice test's own colours (status green, red and orange, the brand blues of its controls).
#include <QColor>

namespace PracticeColors {
inline constexpr QRgb correct = 0xFF4CAF50;
inline constexpr QRgb wrong = 0xFFF44336;
inline constexpr QRgb orange = 0xFFFF9800;
inline constexpr QRgb brand = 0xFF0F4376; // main button, progress bar
inline constexpr QRgb chip = 0xFF155B9A; // question type chip
inline constexpr QRgb lightBorder = 0xFFE2E8F0;
inline constexpr QRgb progressTrack = 0xFFE5E7EB;
} // namespace PracticeColors
