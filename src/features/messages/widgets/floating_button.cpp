#include "features/messages/widgets/floating_button.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/theme/theme_notifier.h"

#include <QPainter>

FloatingButton::FloatingButton(const QString &iconName, const QString &toolTip, QWidget *parent)
    : QAbstractButton(parent), m_icon(iconName)
{
    setFixedSize(56, 56);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTipText(toolTip);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, qOverload<>(&QWidget::update));
}

void FloatingButton::setToolTipText(const QString &text)
{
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
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(4, 4, -4, -4);
    // A soft shadow below, then the disc.
    QColor shadow(0, 0, 0, t.dark ? 90 : 45);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(circle.translated(0, 2));
    QColor fill = t.fabBackground;
    if (m_hover || isDown())
        fill = fill.lighter(isDown() ? 90 : 110);
    p.setBrush(fill);
    p.drawEllipse(circle);
    MaterialIcon::paint(p, circle, m_icon, MaterialIcon::Style::Filled, 24, t.fabForeground, isRightToLeft());
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(t.focusRing, 2));
        p.drawEllipse(circle.adjusted(-3, -3, 3, 3));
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
    setAccessibleName(text);
    update();
}

QSize ReconnectingBar::sizeHint() const { return {200, 28}; }

void ReconnectingBar::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.fillRect(rect(), t.dark ? QColor(0x5D, 0x40, 0x37) : QColor(0xFF, 0xF3, 0xE0));
    QFont f = t.text.bodySmall.font();
    p.setFont(f);
    p.setPen(t.dark ? QColor(0xFF, 0xE0, 0xB2) : QColor(0x8D, 0x4E, 0x00));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
