#pragma once
// Material icons drawn from the embedded icon fonts by ligature name ("school", "chat_bubble").
#include <QColor>
#include <QString>

class QFont;
class QIcon;
class QPainter;
class QPixmap;
class QRectF;

namespace MaterialIcon {

enum class Style { Filled, Outlined, Round };

struct Name {
    QString ligature;
    Style style;
};

// Accepts the "_outlined" and "_rounded" suffixes of Material's naming ("close_rounded") and
// returns the plain ligature with the style they select; other names keep `fallback`.
Name resolve(const QString &name, Style fallback = Style::Filled);

QFont font(Style style, int pixelSize);

// Icons that point along the reading direction and are mirrored in right-to-left layouts.
bool isDirectional(const QString &ligature);

// Draws the icon centred in `rect` at `pixelSize`. `rightToLeft` mirrors directional icons.
void paint(QPainter &painter, const QRectF &rect, const QString &name, Style style, int pixelSize, const QColor &color,
           bool rightToLeft = false);

// Square pixmap of `pixelSize` logical pixels at device pixel ratio `dpr`; cached.
QPixmap pixmap(const QString &name, Style style, int pixelSize, const QColor &color, qreal dpr = 1.0);

QIcon icon(const QString &name, Style style, const QColor &color, int pixelSize = 24);

} // namespace MaterialIcon
