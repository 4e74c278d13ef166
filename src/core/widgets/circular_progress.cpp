/*
 * Draws a progress ring, either as an arc of a given share or as one that keeps turning. The sign
 * of m_value picks the mode: setValue() stores it and switches the loop animation to match, and
 * paintEvent() passes it on with the animation's phase. paintRing() is static and gets everything
 * as arguments, so code without an instance can draw the same ring.
 */
#include "core/widgets/circular_progress.h"

#include "core/theme/app_theme.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/loop_animation.h"

#include <QPainter>

#include <cmath>

CircularProgress::CircularProgress(QWidget *parent) : QWidget(parent), m_animation(new LoopAnimation(this, 1600))
{
    m_animation->setWanted(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
}

void CircularProgress::setValue(qreal value)
{
    // Negative input is stored as -1 and input above 1 as a full ring: -0.3 becomes -1, 1.7
    // becomes 1.0.
    m_value = value < 0 ? -1 : std::min<qreal>(value, 1.0);
    m_animation->setWanted(isIndeterminate());
    update();
}

void CircularProgress::setDiameter(int diameter)
{
    m_diameter = diameter;
    updateGeometry();
    update();
}

void CircularProgress::setStrokeWidth(qreal width)
{
    m_strokeWidth = width;
    update();
}

void CircularProgress::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CircularProgress::setTrackVisible(bool visible)
{
    m_trackVisible = visible;
    update();
}

QSize CircularProgress::sizeHint() const { return {m_diameter, m_diameter}; }

void CircularProgress::paintRing(QPainter &painter, const QRectF &rect, qreal strokeWidth, const QColor &color,
                                 const QColor &track, qreal value, qreal phase)
{
    // A pen paints half its width on each side of the path, so a 36 px box with a 4 px stroke
    // needs a 32 px circle to stay inside.
    const QRectF r = rect.adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (track.isValid() && track.alpha() > 0) {
        painter.setPen(QPen(track, strokeWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(r);
    }
    painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap));
    if (value >= 0) {
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock; starting
        // at 90 with a negative span runs clockwise from the top. 0.25 gives -1440, a quarter
        // turn.
        painter.drawArc(r, 90 * 16, -int(value * 360 * 16));
    } else {
        // Head and tail chase each other with eased motion while the ring turns; over one cycle
        // the head gains 270° on the tail and the rotation makes up the rest, so cycles join.
        const auto ease = [](qreal x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; };
        const qreal head = 270 * ease(std::min<qreal>(1, phase * 2));
        const qreal tail = 270 * ease(std::max<qreal>(0, phase * 2 - 1));
        const qreal rotation = phase * 450;
        // At phase 1 this is 450 + 270 = 720, two whole turns, so the arc starts where it did at
        // phase 0.
        const qreal from = rotation + tail;
        // The extra 18° keeps an arc visible when head and tail meet.
        const qreal span = head - tail + 18;
        painter.drawArc(r, int((90 - from) * 16), -int(span * 16));
    }
    painter.restore();
}

void CircularProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ThemeTokens &t = AppTheme::current();
    const int d = std::min({width(), height(), m_diameter});
    QRectF box(0, 0, d, d);
    box.moveCenter(QRectF(rect()).center());
    const qreal phase = m_animation->phase();
    paintRing(p, box, m_strokeWidth, m_color.isValid() ? m_color : t.progress.indicator,
              m_trackVisible ? t.progress.track : QColor(), m_value, phase);
}
