#pragma once
// Small painting and wiring helpers shared by the kit's custom-painted widgets.
#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;
class QRectF;
class QWidget;
class QFocusEvent;

namespace KitPaint {

// Repaints `widget` whenever the theme switches.
void followTheme(QWidget *widget);

// A soft drop shadow under a rounded rectangle, reaching `blur` pixels and falling slightly down.
void softShadow(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, int blur);

// Room a widget keeps around its shape for the focus ring.
inline constexpr int focusMargin = 3;

// The keyboard-focus ring drawn just outside a rounded rectangle (within focusMargin).
void focusRing(QPainter &painter, const QRectF &rect, qreal radius);

// Whether a focus change came from the keyboard (the ring shows only then, as on the web).
bool isKeyboardFocus(const QFocusEvent *event);

// A count in a pill (unread messages) centred on `centre`: the primary colour, white text, "99+"
// above 99. Returns the pill's rectangle.
QRectF countBadge(QPainter &painter, const QPointF &centre, int count);

} // namespace KitPaint
