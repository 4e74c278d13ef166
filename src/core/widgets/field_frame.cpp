/*
 * Computes the rectangles of a form field and paints it from a State snapshot, holding no state of
 * its own. Geometry is worked out left to right and mirrored within the box at the end, so each
 * right-to-left case is one visualRect call. A widget takes its box from boxRect, passes that same
 * box to contentRect, trailingRect and paint, and draws the line below with messageRect and
 * paintMessage. Sizes and colours come from the current theme at each call.
 */
#include "core/widgets/field_frame.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr int floatingLabelPx = 12;
constexpr int notchStart = 12; // where the floating label's notch begins, from the box edge
// Clear space on either side of the label inside the gap, so a fully floated label starts 16 px
// from the box edge (12 + 4).
constexpr int notchPad = 4;

} // namespace

QRect FieldFrame::boxRect(const QRect &widgetRect)
{
    return {widgetRect.left(), widgetRect.top() + labelInset, widgetRect.width(), boxHeight};
}

// For a box 200 wide at x = 0 with both icons, the text runs from 48 to 151, ending right where
// trailingRect begins at 152.
QRect FieldFrame::contentRect(const QRect &box, bool hasPrefix, bool hasTrailing, bool rightToLeft)
{
    const FieldTokens &f = AppTheme::current().field;
    QRect r(box.left() + (hasPrefix ? iconBox : f.padH), box.top(), 0, box.height());
    r.setRight(box.right() - (hasTrailing ? iconBox : f.padH));
    return QStyle::visualRect(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, box, r);
}

QRect FieldFrame::trailingRect(const QRect &box, bool rightToLeft)
{
    // QRect::right() is the last pixel inside, left + width - 1, hence the + 1 that makes the slot
    // end flush with the box.
    const QRect r(box.right() - iconBox + 1, box.top(), iconBox, box.height());
    return QStyle::visualRect(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, box, r);
}

QRect FieldFrame::messageRect(const QRect &widgetRect)
{
    const FieldTokens &f = AppTheme::current().field;
    // The line starts 62 px below the widget's top (8 + 52 + 2) and ends at 80, so a widget
    // showing it needs that height.
    return {widgetRect.left() + f.padH, widgetRect.top() + labelInset + boxHeight + 2, widgetRect.width() - 2 * f.padH,
            messageHeight - 2};
}

void FieldFrame::paint(QPainter &p, const QRect &box, const State &s)
{
    const ThemeTokens &t = AppTheme::current();
    const FieldTokens &f = t.field;
    const Qt::LayoutDirection dir = s.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QColor borderColor = f.border;
    int borderWidth = f.borderWidth;
    // Error outranks focus for the colour, while focus still thickens the border of a field in
    // error. Hover shows only when neither applies.
    if (s.error) {
        borderColor = f.errorBorder;
        borderWidth = s.focused ? f.focusedBorderWidth : f.borderWidth;
    } else if (s.focused) {
        borderColor = f.focusedBorder;
        borderWidth = f.focusedBorderWidth;
    } else if (s.hovered && s.enabled) {
        borderColor = t.palette.mutedText;
    }
    // Done after the choice above, so a disabled field in error is faded too.
    if (!s.enabled)
        borderColor = AppColors::withAlpha(borderColor, 0.5);

    // A pen straddles its path, so insetting by half the width keeps the whole stroke inside the
    // box.
    const QRectF outer
        = QRectF(box).adjusted(borderWidth / 2.0, borderWidth / 2.0, -borderWidth / 2.0, -borderWidth / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(s.enabled ? f.fill : AppColors::withAlpha(f.fill, 0.6));
    p.drawRoundedRect(QRectF(box), f.radius, f.radius);

    // Floating label geometry: interpolate between resting (inside) and floating (on the border).
    const QFont labelFont = [&] {
        QFont fnt = f.label.font();
        // A 16 px label at progress 0.5 would be drawn at 14 px, halfway to 12.
        const qreal px = f.label.pixelSize + (floatingLabelPx - f.label.pixelSize) * s.floatProgress;
        fnt.setPixelSize(qRound(px));
        return fnt;
    }();
    const QFontMetricsF fm(labelFont);
    // Asked for left to right even in a mirrored field, because labelRect is mirrored below; doing
    // both would flip it twice.
    const QRect content = contentRect(box, !s.prefixIcon.isEmpty(), false, false);
    const qreal restX = content.left();
    const qreal floatX = box.left() + notchStart + notchPad;
    const qreal x = restX + (floatX - restX) * s.floatProgress;
    // QRect::center() rounds down: a box from 8 to 59 gives 33, and the + 1 reaches the true
    // middle, 34.
    const qreal restY = box.center().y() + 1;
    const qreal floatY = box.top() + 0.5;
    const qreal y = restY + (floatY - restY) * s.floatProgress;
    // Limited to the space left before the right padding, so a long label is elided rather than
    // running out of the box.
    const qreal labelW = std::min<qreal>(fm.horizontalAdvance(s.label), box.width() - (x - box.left()) - f.padH);
    QRectF labelRect(x, y - fm.height() / 2, labelW, fm.height());
    labelRect = QStyle::visualRect(dir, box, labelRect.toAlignedRect());

    // The border, with a gap (notch) where the floating label crosses it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(borderColor, borderWidth));
    if (s.floatProgress > 0.01 && !s.label.isEmpty()) {
        QPainterPath clip;
        clip.addRect(QRectF(box).adjusted(-4, -4, 4, 4));
        QPainterPath notch;
        // The gap opens along with the movement: a 60 px label at progress 0.5 gets (60 + 8) * 0.5
        // = 34 px, centred on the label.
        const qreal gapW = (labelW + 2 * notchPad) * s.floatProgress;
        QRectF gap(labelRect.center().x() - gapW / 2, box.top() - 4, gapW, borderWidth + 8);
        notch.addRect(gap);
        p.setClipPath(clip.subtracted(notch));
    }
    p.drawRoundedRect(outer, f.radius, f.radius);
    // The clip must go before the label is drawn, since it cuts out the very area the floating
    // label occupies.
    p.setClipping(false);

    QColor labelColor = f.label.color;
    if (s.error)
        labelColor = f.errorBorder;
    else if (s.focused)
        labelColor = f.focusedLabel;
    if (!s.enabled)
        labelColor = AppColors::withAlpha(labelColor, 0.6);
    if (!s.label.isEmpty()) {
        p.setFont(labelFont);
        p.setPen(labelColor);
        const QString text = fm.elidedText(s.label, Qt::ElideRight, labelRect.width() + 1);
        p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text);
    }

    if (!s.prefixIcon.isEmpty()) {
        const QRect iconRect = QStyle::visualRect(dir, box, QRect(box.left(), box.top(), iconBox, box.height()));
        QColor iconColor = s.error ? f.errorBorder : (s.focused ? labelColor : t.palette.mutedText);
        if (!s.enabled)
            iconColor = AppColors::withAlpha(iconColor, 0.6);
        MaterialIcon::paint(p, iconRect, s.prefixIcon, MaterialIcon::Style::Filled, iconSize, iconColor, s.rightToLeft);
    }
    p.restore();
}

void FieldFrame::paintMessage(QPainter &p, const QRect &rect, const QString &message, bool error)
{
    if (message.isEmpty())
        return;
    const ThemeTokens &t = AppTheme::current();
    p.save();
    QFont font = t.text.bodySmall.font();
    p.setFont(font);
    p.setPen(error ? t.field.errorBorder : t.palette.mutedText);
    const QString text = QFontMetrics(font).elidedText(message, Qt::ElideRight, rect.width());
    // The painter mirrors AlignLeft in right-to-left widgets.
    p.drawText(rect, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine, text);
    p.restore();
}
