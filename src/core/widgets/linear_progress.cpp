/*
 * Paints a rounded track and, over it, a fill whose ends are fractions of the width. setValue()
 * picks the mode: a share gives a fixed fill from the reading start, a negative value lets the
 * loop animation's phase place a sliding one. The setters store state and request a repaint;
 * paintEvent() works out the geometry afresh.
 */
#include "core/widgets/linear_progress.h"

#include "core/theme/app_theme.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/loop_animation.h"

#include <QPainter>

#include <algorithm>

LinearProgress::LinearProgress(QWidget *parent) : QWidget(parent), m_animation(new LoopAnimation(this, 1800))
{
    m_animation->setWanted(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitPaint::followTheme(this);
}

void LinearProgress::setValue(qreal value)
{
    // Negative input is stored as -1 and anything above 1 as 1, so 1.7 paints a full bar.
    m_value = value < 0 ? -1 : std::min<qreal>(value, 1.0);
    m_animation->setWanted(isIndeterminate());
    update();
}

void LinearProgress::setBarHeight(int height)
{
    m_barHeight = height;
    updateGeometry();
    update();
}

void LinearProgress::setColors(const QColor &indicator, const QColor &track)
{
    m_indicator = indicator;
    m_track = track;
    update();
}

QSize LinearProgress::sizeHint() const { return {160, m_barHeight}; }

QSize LinearProgress::minimumSizeHint() const { return {16, m_barHeight}; }

void LinearProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const ThemeTokens &t = AppTheme::current();
    const QRectF bar(0, (height() - m_barHeight) / 2.0, width(), m_barHeight);
    const qreal radius = m_barHeight / 2.0;
    p.setBrush(m_track.isValid() ? m_track : t.progress.track);
    p.drawRoundedRect(bar, radius, radius);

    qreal from = 0;
    qreal to = 0;
    if (m_value >= 0) {
        to = m_value;
    } else {
        // Two segments per cycle, the second shorter, each sliding across the track.
        const qreal phase = m_animation->phase();
        const qreal local = phase < 0.55 ? phase / 0.55 : (phase - 0.55) / 0.45;
        const qreal length = phase < 0.55 ? 0.55 : 0.3;
        // Smoothstep slows both ends of the slide. At phase 0.275, local and eased are both 0.5,
        // so the segment runs from -0.55 + 0.5 * 1.55 = 0.225 to 0.775.
        const qreal eased = local * local * (3 - 2 * local);
        from = -length + eased * (1 + length);
        to = from + length;
    }
    from = std::clamp<qreal>(from, 0, 1);
    to = std::clamp<qreal>(to, 0, 1);
    // Nothing is left to fill at value 0, or when a segment lies wholly before or past the track
    // and both ends clamp to the same edge.
    if (to <= from)
        return;
    QRectF fill(bar.left() + from * bar.width(), bar.top(), (to - from) * bar.width(), bar.height());
    // The bar grows from the reading start: mirror in right-to-left layouts.
    if (isRightToLeft())
        fill.moveRight(bar.right() - (fill.left() - bar.left()));
    p.setBrush(m_indicator.isValid() ? m_indicator : t.progress.indicator);
    p.drawRoundedRect(fill, radius, radius);
}
