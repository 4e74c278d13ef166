/*
 * Paints shadows, focus rings and count pills with the caller's painter, and ties widgets to theme
 * changes. Painter state is saved and restored around the drawing, so the caller's pen, brush and
 * font survive.
 */
#include "core/widgets/kit_paint.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

void KitPaint::followTheme(QWidget *widget)
{
    // Passing the widget as context ends the connection when it is destroyed, so the lambda never
    // runs on a dead pointer.
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, widget, [widget] { widget->update(); });
}

void KitPaint::softShadow(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, int blur)
{
    if (blur <= 0 || color.alpha() == 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Stacked translucent outlines approximate a Gaussian blur cheaply; the total opacity at the
    // card's edge stays close to the colour's own alpha.
    const qreal dy = blur / 3.0;
    for (int i = blur; i >= 1; --i) {
        const qreal t = qreal(i) / blur;
        QColor c = color;
        // The outermost layer is fully transparent (t = 1) and layers strengthen inwards: with
        // blur 12, i = 6 gives 0.25 * 2.4 / 12 = 0.05 of the colour's alpha.
        c.setAlphaF(float(color.alphaF() * (1.0 - t) * (1.0 - t) * 2.4 / blur));
        painter.setBrush(c);
        const QRectF r = rect.adjusted(-i * 0.6, -i * 0.4 + dy, i * 0.6, i * 0.8 + dy);
        painter.drawRoundedRect(r, radius + i * 0.6, radius + i * 0.6);
    }
    painter.restore();
}

void KitPaint::focusRing(QPainter &painter, const QRectF &rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Two pixels wide with a one-pixel gap, so it reads as a ring even around a filled shape.
    painter.setPen(QPen(AppTheme::current().focusRing, 2));
    // The 2 px stroke centred 2 px out covers 1 to 3 px beyond the shape, just filling
    // focusMargin.
    painter.drawRoundedRect(rect.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    painter.restore();
}

bool KitPaint::isKeyboardFocus(const QFocusEvent *event)
{
    const Qt::FocusReason r = event->reason();
    // OtherFocusReason is what a plain setFocus() reports, so focus set by code shows the ring
    // too.
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason
        || r == Qt::OtherFocusReason;
}

QRectF KitPaint::countBadge(QPainter &painter, const QPointF &centre, int count)
{
    const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    QFont font = AppTheme::current().text.labelSmall.font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    const qreal height = 18;
    // Never narrower than it is high, so one digit gives a circle: 7 px of text would make 17,
    // raised to 18.
    const qreal width = std::max(height, qreal(QFontMetrics(font).horizontalAdvance(text)) + 10);
    const QRectF pill(centre.x() - width / 2, centre.y() - height / 2, width, height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::current().palette.primary);
    painter.drawRoundedRect(pill, height / 2, height / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, text);
    painter.restore();
    return pill;
}
