#pragma once
// The fixed colours of the messaging screens.
#include <QColor>

namespace MessageColors {
inline const QColor supportAvatar = QColor::fromRgba(0xFF673AB7);
inline const QColor online = QColor::fromRgba(0xFF4CAF50);
inline const QColor otherBubbleLight = QColor::fromRgba(0xFFEEEEEE);
inline const QColor otherBubbleDark = QColor::fromRgba(0x1AFFFFFF);
inline const QColor mineTime = QColor::fromRgba(0xB3FFFFFF);
inline const QColor otherTime = QColor::fromRgba(0xFF9E9E9E);
} // namespace MessageColors
