#pragma once
// The look shared by text fields and drop-downs: a filled, outlined box whose label rests
// inside it and floats onto the top border, an optional leading icon, and the message line
// under the box. Geometry is computed here so both widgets line up exactly.
#include <QRect>
#include <QString>

class QPainter;

namespace FieldFrame {

inline constexpr int labelInset = 8; // room above the box for the floating label
inline constexpr int boxHeight = 52;
inline constexpr int iconBox = 48; // leading icon and trailing action width
inline constexpr int iconSize = 22;
inline constexpr int messageHeight = 20;

struct State {
    QString label;
    QString prefixIcon;
    bool focused = false;
    bool error = false;
    bool hovered = false;
    bool enabled = true;
    bool rightToLeft = false;
    qreal floatProgress = 0; // 0: label rests in the box, 1: label sits on the border
};

QRect boxRect(const QRect &widgetRect);
// Where the text goes: inside the padding, after the leading icon, before the trailing action.
QRect contentRect(const QRect &box, bool hasPrefix, bool hasTrailing, bool rightToLeft);
QRect trailingRect(const QRect &box, bool rightToLeft);
QRect messageRect(const QRect &widgetRect);

void paint(QPainter &painter, const QRect &box, const State &state);
void paintMessage(QPainter &painter, const QRect &rect, const QString &message, bool error);

} // namespace FieldFrame
