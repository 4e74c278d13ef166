/*
 * Paints two small widgets by hand: a round button with an icon, and a strip with one centred line
 * of text. Both read their colours from the theme at each paint, so a theme change needs nothing
 * more than a repaint. The button adds a hover flag to the pressed and focus states it gets from
 * QAbstractButton.
 */
#include "features/messages/widgets/floating_button.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/theme/theme_notifier.h"
#include "features/messages/widgets/chat_metrics.h"

#include <QPainter>

FloatingButton::FloatingButton(const QString &iconName, const QString &toolTip, QWidget *parent)
    : QAbstractButton(parent), m_icon(iconName)
{
    setFixedSize(chat_metrics::FloatingButton{}.size, chat_metrics::FloatingButton{}.size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTipText(toolTip);
    // update() has several overloads; the empty qOverload picks the one without arguments.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, qOverload<>(&QWidget::update));
}

void FloatingButton::setToolTipText(const QString &text)
{
    // The button draws no text, so the tooltip's words also serve as its name for screen readers.
    setToolTip(text);
    setAccessibleName(text);
}

void FloatingButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FloatingButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FloatingButton::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    const chat_metrics::FloatingButton m{};
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc is smaller than the widget. Painting is clipped to the widget, so the margin is
    // what the shadow and the focus ring have to live in.
    const QRectF circle = QRectF(rect()).adjusted(m.discInset, m.discInset, -m.discInset, -m.discInset);
    // A soft shadow below, then the disc.
    const QColor shadow = t.colors.fabShadow;
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    // The disc painted next covers all but the lower rim of the shadow.
    p.drawEllipse(circle.translated(0, m.shadowDrop));
    QColor fill = t.fabBackground;
    // Pressed wins over hover. lighter() takes a percentage: 100 leaves the colour alone, 110
    // makes it a tenth brighter.
    if (m_hover || isDown())
        fill = fill.lighter(isDown() ? m.pressedLighter : m.hoverLighter);
    p.setBrush(fill);
    p.drawEllipse(circle);
    MaterialIcon::paint(p, circle, m_icon, MaterialIcon::Style::Filled, m.icon, t.fabForeground, isRightToLeft());
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(t.focusRing, m.focusWidth));
        // The ring lies outside the disc. It is drawn whole as long as focusGap plus half the pen
        // is no more than discInset.
        p.drawEllipse(circle.adjusted(-m.focusGap, -m.focusGap, m.focusGap, m.focusGap));
    }
}

ReconnectingBar::ReconnectingBar(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(m_text);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, qOverload<>(&QWidget::update));
}

void ReconnectingBar::setText(const QString &text)
{
    m_text = text;
    // The text is only painted, so screen readers get it through the accessible name.
    setAccessibleName(text);
    update();
}

QSize ReconnectingBar::sizeHint() const { return {200, 28}; }

void ReconnectingBar::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.fillRect(rect(), t.colors.notice);
    QFont f = t.text.bodySmall.font();
    p.setFont(f);
    p.setPen(t.colors.noticeText);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
