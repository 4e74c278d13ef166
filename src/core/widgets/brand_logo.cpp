/*
 * Renders the logo into a transparent pixmap, with every measure derived from the requested
 * height. The width follows from the measured word, so callers choose only the height, the word's
 * colour scheme and the pixel ratio.
 */
#include "core/widgets/brand_logo.h"

#include "core/theme/app_colors.h"
#include "core/theme/material_icon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace brand {

QPixmap logo(int height, bool onDark, qreal dpr)
{
    QFont word(QStringLiteral("Inter"));
    word.setPixelSize(qRound(height * 0.58));
    word.setWeight(QFont::Bold);
    const QString text = QStringLiteral("Velmora");
    const qreal gap = height * 0.22;
    const qreal textWidth = QFontMetricsF(word).horizontalAdvance(text);
    // For a height of 100 the mark is 100 wide, the gap 22 and the font 58 px, so the word starts
    // at x = 122. The 2 extra pixels leave room for rounding at its end.
    const QSizeF size(height + gap + textWidth + 2, height);

    // The pixmap is allocated in device pixels: height 40 at ratio 2 gives 80 rows. Setting the
    // ratio before the painter opens lets all drawing below use logical units.
    QPixmap pm((size * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF mark(0, 0, height, height);
    QLinearGradient g(mark.topLeft(), mark.bottomRight());
    g.setColorAt(0, QColor(AppColors::brand));
    g.setColorAt(1, QColor(AppColors::brandLight));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(mark, height * 0.26, height * 0.26);
    MaterialIcon::paint(p, mark, QStringLiteral("school"), MaterialIcon::Style::Filled, qRound(height * 0.62),
                        Qt::white);
    p.setFont(word);
    p.setPen(onDark ? QColor(Qt::white) : QColor(AppColors::brand));
    p.drawText(QRectF(height + gap, 0, textWidth + 2, height), Qt::AlignVCenter | Qt::AlignLeft, text);
    return pm;
}

} // namespace brand
