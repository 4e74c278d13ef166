/*
 * Paints a rounded body inside the widget's outer margins and, when made clickable, behaves like a
 * button. The outer margins and the padding are added up into the contents margins, so a layout
 * set on the card lands inside the body without knowing about either. Mouse handling tests
 * bodyRect(), the same rectangle that is painted, so the shadow area around it does not count as
 * part of the card.
 */
#include "core/widgets/card.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/pressable_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

Card::Card(QWidget *parent) : QWidget(parent)
{
    m_interaction = new InteractionTracker(this);
    PressableAccessible::installFactory();
    const CardTokens &c = AppTheme::current().card;
    m_outer = QMargins(c.marginH, c.marginV, c.marginH, c.marginV);
    applyMargins();
    KitPaint::followTheme(this);
}

void Card::setOuterMargins(const QMargins &margins)
{
    m_outer = margins;
    applyMargins();
    update();
}

void Card::setPadding(int padding)
{
    m_padding = padding;
    applyMargins();
}

// Switches cursor, focus and hover together, so a plain card is skipped by Tab and shows no
// reaction to the pointer.
void Card::setClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, clickable);
    update();
}

void Card::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

QRect Card::bodyRect() const { return rect().marginsRemoved(m_outer); }

// With outer margins of 16 × 8 and padding 16, the layout starts 32 from the sides and 24 from the
// top and bottom.
void Card::applyMargins() { setContentsMargins(m_outer + QMargins(m_padding, m_padding, m_padding, m_padding)); }

void Card::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels.
    const QRectF body = QRectF(bodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = t.card.radius;
    // A clickable card appears to lift under the pointer: its shadow is drawn 4 steps higher.
    KitPaint::softShadow(p, body, r, t.card.shadow,
                         t.card.elevation + (m_interaction->hovered() && m_clickable ? 4 : 0));
    p.setPen(QPen(t.card.border, 1));
    p.setBrush(m_background.isValid() ? m_background : t.card.background);
    p.drawRoundedRect(body, r, r);
    // The tint lies over the body colour, so it also works with a custom background. A press
    // (0.08) takes precedence over hover (0.04).
    if (m_clickable && (m_interaction->hovered() || m_pressed)) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(t.palette.onSurface, m_pressed ? 0.08 : 0.04));
        p.drawRoundedRect(body, r, r);
    }
    if (m_clickable && m_interaction->keyboardFocus() && hasFocus())
        KitPaint::focusRing(p, body, r);
}

void Card::mousePressEvent(QMouseEvent *event)
{
    if (m_clickable && event->button() == Qt::LeftButton && bodyRect().contains(event->position().toPoint())) {
        m_pressed = true;
        update();
        return;
    }
    // Presses that are not used here go to the base class, which ignores them so that the parent
    // can handle them.
    QWidget::mousePressEvent(event);
}

void Card::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed) {
        // Cleared before clicked() goes out, so a slot sees the card already released. Releasing
        // outside the body cancels the click.
        m_pressed = false;
        update();
        if (bodyRect().contains(event->position().toPoint()))
            Q_EMIT clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Card::keyPressEvent(QKeyEvent *event)
{
    // Keyboard activation fires on key down and does not pass through the pressed state.
    if (m_clickable
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}
