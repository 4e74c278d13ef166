#include "core/widgets/app_title_bar.h"

#include "core/localization/app_localizations.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/pressable_accessible.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWindow>

namespace window_ops {

void toggleMaximize(QWidget *w)
{
    QWidget *top = w->window();
    // Ask the window for its state each time instead of trusting a cached flag, so double clicks
    // and button clicks can never get out of step with the window manager.
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
}

void startMove(QWidget *w)
{
    if (QWindow *handle = w->window()->windowHandle())
        handle->startSystemMove();
}

} // namespace window_ops

WindowDragArea::WindowDragArea(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }

void WindowDragArea::mousePressEvent(QMouseEvent *event) { m_pressed = event->button() == Qt::LeftButton; }

void WindowDragArea::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)) {
        m_pressed = false;
        window_ops::startMove(this);
    }
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        window_ops::toggleMaximize(this);
}

CaptionButton::CaptionButton(Action action, QWidget *parent)
    : QWidget(parent), m_action(action), m_hoverAnimation(new QVariantAnimation(this))
{
    PressableAccessible::installFactory();
    setFixedSize(32, 28);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    m_hoverAnimation->setDuration(120);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverLevel = v.toReal();
        update();
    });
    retranslate();
}

void CaptionButton::retranslate()
{
    const char16_t *keys[] = {u"window_minimize", m_maximized ? u"window_restore" : u"window_maximize", u"close"};
    setAccessibleName(AppLocalizations::current().get(keys[int(m_action)]));
    setToolTip(accessibleName());
}

void CaptionButton::setMaximized(bool maximized)
{
    if (m_maximized == maximized)
        return;
    m_maximized = maximized;
    if (m_action == Action::maximize)
        retranslate();
    update();
}

void CaptionButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hoverLevel);
    m_hoverAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverAnimation->start();
}

void CaptionButton::enterEvent(QEnterEvent *) { setHovered(true); }
void CaptionButton::leaveEvent(QEvent *) { setHovered(false); }

void CaptionButton::mousePressEvent(QMouseEvent *event) { event->accept(); }

void CaptionButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void CaptionButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT clicked();
    else
        QWidget::keyPressEvent(event);
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const CaptionTokens &caption = AppTheme::current().caption;
    const QColor hoverColor = m_action == Action::close ? caption.closeHover : caption.hover;
    const qreal radius = caption.buttonRadius;
    if (m_hoverLevel > 0) {
        QColor c = hoverColor;
        c.setAlphaF(c.alphaF() * m_hoverLevel);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    if (hasFocus()) {
        p.setPen(QPen(caption.focus, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    // Glyphs drawn as vectors with rounded ends.
    QPen pen(caption.icon, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = QRectF(rect()).center();
    switch (m_action) {
    case Action::minimize:
        p.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() + 5, c.y()));
        break;
    case Action::maximize:
        if (m_maximized) {
            // Restore: two overlapping squares (size 13).
            p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 2.5, 7.5, 7.5), 1.5, 1.5);
            QPainterPath back;
            back.moveTo(c.x() - 2.5, c.y() - 4.5);
            back.lineTo(c.x() + 3.5, c.y() - 4.5);
            back.quadTo(c.x() + 5, c.y() - 4.5, c.x() + 5, c.y() - 3);
            back.lineTo(c.x() + 5, c.y() + 2.5);
            p.drawPath(back);
        } else {
            p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 5, 10, 10), 2, 2);
        }
        break;
    case Action::close:
        p.drawLine(QPointF(c.x() - 4.5, c.y() - 4.5), QPointF(c.x() + 4.5, c.y() + 4.5));
        p.drawLine(QPointF(c.x() + 4.5, c.y() - 4.5), QPointF(c.x() - 4.5, c.y() + 4.5));
        break;
    }
}

WindowControls::WindowControls(QWidget *parent)
    : QWidget(parent),
      m_minimize(new CaptionButton(CaptionButton::Action::minimize, this)),
      m_maximize(new CaptionButton(CaptionButton::Action::maximize, this)),
      m_close(new CaptionButton(CaptionButton::Action::close, this))
{
    setFixedSize(AppTheme::current().spacing.captionGap, 36);
    // The caption sits in the top corner at the end of the reading direction, as in a mirrored
    // window: top-right, and top-left (close outermost) in right-to-left layouts. Top bars keep that
    // end free, so the caption never covers a control in either direction. The layout mirrors the
    // row and its margins by itself.
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    placeGroup();
    row->addWidget(new WindowDragArea(this), 1);
    row->addSpacing(3);
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);

    connect(m_minimize, &CaptionButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_maximize, &CaptionButton::clicked, this, [this] { window_ops::toggleMaximize(this); });
    connect(m_close, &CaptionButton::clicked, this, [this] { window()->close(); });
    bind(provider<SettingsProvider>());
}

void WindowControls::bind(SettingsProvider *settings)
{
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings)
        connect(settings, &SettingsProvider::languageChanged, this, &WindowControls::retranslate);
}

void WindowControls::retranslate()
{
    for (CaptionButton *button : {m_minimize, m_maximize, m_close})
        button->retranslate();
}

void WindowControls::paintEvent(QPaintEvent *)
{
    // The button group sits on a rounded, translucent dark panel.
    const CaptionTokens &caption = AppTheme::current().caption;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(caption.panel);
    const QRect group = m_minimize->geometry().united(m_close->geometry()).adjusted(-3, 0, 3, 0);
    p.drawRoundedRect(QRectF(group), caption.panelRadius, caption.panelRadius);
}

void WindowControls::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    syncMaximized();
}

bool WindowControls::eventFilter(QObject *watched, QEvent *event)
{
    // The icon follows the window's real state, whoever changed it (button, double click, the
    // window manager's own shortcut).
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        syncMaximized();
    return QWidget::eventFilter(watched, event);
}

void WindowControls::placeGroup()
{
    // A box layout mirrors its items but not its margins: the gap at the window's edge moves sides
    // by hand, so the panel keeps off the edge in right-to-left layouts too.
    const int edge = 6 + 3;
    if (isRightToLeft())
        layout()->setContentsMargins(edge, 4, 0, 4);
    else
        layout()->setContentsMargins(0, 4, edge, 4);
}

void WindowControls::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeGroup();
}

void WindowControls::syncMaximized() { m_maximize->setMaximized(window()->isMaximized()); }
