/*
 * Runs one modal surface from open() to deletion, with m_progress (0 to 1) driving both panel
 * position and scrim strength. open() stores the outside focus, shows the overlay and animates up;
 * done() latches the result, hands focus back, emits finished() and animates down, after which
 * close() deletes the object. exec() and result() both wait on finished(), and the destructor
 * emits it if done() never ran, so a waiter is not left hanging. Call setPanel() before open(),
 * since the initial focus is looked up inside the panel.
 */
#include "core/widgets/modal_overlay.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/kit_paint.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <coroutine>

namespace {

// Shared by all overlays in the process; setAnimationDuration() affects the next animation
// started, not one already running.
int g_openMs = 220;
int g_closeMs = 160;

// Waits for finished(). Unlike awaiting the signal directly it survives the overlay's
// destruction (the overlay reports its dismiss result as it dies), and it resumes the waiter
// from the event loop, never from inside the overlay's destructor.
struct FinishedAwaiter {
    ModalOverlay *overlay;
    int value = -1;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        // The context object is qApp rather than the overlay, so the connection and the queued
        // resume outlive it. The value is stored in the coroutine frame before the resume is
        // queued.
        QObject::connect(
            overlay, &ModalOverlay::finished, qApp,
            [this, waiter](int r) {
                value = r;
                QTimer::singleShot(0, qApp, [waiter] { waiter.resume(); });
            },
            Qt::SingleShotConnection);
    }
    int await_resume() const noexcept { return value; }
};

} // namespace

ModalOverlay::ModalOverlay(QWidget *anyWidgetInWindow)
    : QWidget(anyWidgetInWindow ? anyWidgetInWindow->window() : nullptr),
      m_window(anyWidgetInWindow ? anyWidgetInWindow->window() : nullptr),
      m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // An explicit hide stops Qt from showing this child together with its window before open() is
    // called.
    hide();
    if (m_window) {
        m_window->installEventFilter(this);
        setGeometry(m_window->rect());
    }
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        relayout();
        update();
    });
    // The opening animation ends here too, so m_finished decides whether the overlay stays or
    // closes.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_finished)
            close();
    });
    KitPaint::followTheme(this);
}

ModalOverlay::~ModalOverlay()
{
    // Whoever waits for the result must hear of it even when the window goes away first.
    if (!m_finished) {
        m_finished = true;
        m_result = m_dismissResult;
        Q_EMIT finished(m_dismissResult);
    }
}

void ModalOverlay::setAnimationDuration(int openMs, int closeMs)
{
    g_openMs = openMs;
    g_closeMs = closeMs;
}

void ModalOverlay::setPanel(QWidget *panel)
{
    m_panel = panel;
    m_panel->setParent(this);
    relayout();
}

void ModalOverlay::relayout()
{
    if (m_window)
        setGeometry(m_window->rect());
    if (m_panel)
        m_panel->setGeometry(panelGeometry(m_progress));
}

void ModalOverlay::open()
{
    // Read before setFocus() below moves the focus. Focus already inside the overlay is not
    // stored, as it would be no place to return to.
    QWidget *focus = m_window ? m_window->focusWidget() : QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus))
        m_previousFocus = focus;
    relayout();
    show();
    raise();
    QWidget *first = m_initialFocus;
    if (!first && m_panel) {
        for (QWidget *w = m_panel->nextInFocusChain(); w && w != m_panel; w = w->nextInFocusChain()) {
            if (m_panel->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
                && (w->focusPolicy() & Qt::TabFocus)) {
                first = w;
                break;
            }
        }
    }
    (first ? first : static_cast<QWidget *>(this))->setFocus(Qt::PopupFocusReason);
    animateTo(1.0, g_openMs);
}

int ModalOverlay::exec()
{
    // The result is kept in a local because the overlay may be destroyed while the nested loop
    // runs; nothing is read from the object afterwards.
    int result = m_dismissResult;
    QEventLoop loop;
    connect(this, &ModalOverlay::finished, &loop, [&](int r) {
        result = r;
        loop.quit();
    });
    open();
    // If done() already ran during open(), quit() came before the loop started and would not end
    // it, so the loop is skipped.
    if (!m_finished)
        loop.exec(QEventLoop::DialogExec);
    return result;
}

QCoro::Task<int> ModalOverlay::result()
{
    // finished() has already been emitted here, so an awaiter connected now would never resume.
    if (m_finished)
        co_return m_result;
    // A named awaiter: g++ 12 mishandles temporaries awaited inside `co_return`.
    FinishedAwaiter awaiter{this};
    co_return co_await awaiter;
}

void ModalOverlay::done(int result)
{
    if (m_finished)
        return;
    // Latched before emitting, so a slot that calls done() again, or destroys the overlay, does
    // not cause a second finished().
    m_finished = true;
    m_result = result;
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    Q_EMIT finished(result);
    // During the exit animation clicks pass through to the page below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    animateTo(0.0, g_closeMs);
}

void ModalOverlay::animateTo(qreal target, int duration)
{
    m_animation->stop();
    // A zero duration or a hidden overlay jumps straight to the target. The animation's finished
    // handler does not run on this path, so closing is done here.
    if (duration <= 0 || !isVisible()) {
        m_progress = target;
        relayout();
        update();
        if (m_finished)
            close();
        return;
    }
    // Starting from the current progress avoids a jump: an overlay dismissed at 0.4 while opening
    // moves from 0.4 to 0.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->setDuration(duration);
    m_animation->start();
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The scrim's own alpha is scaled by progress: 0.4 at half progress is painted as 0.2.
    p.fillRect(
        rect(),
        AppColors::withAlpha(AppTheme::current().dialog.scrim, AppTheme::current().dialog.scrim.alphaF() * m_progress));
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // Presses that the panel's children ignore arrive here as well, so the position is tested
    // against the panel. Without a panel, any press counts as outside.
    if (m_dismissible && (!m_panel || !m_panel->geometry().contains(event->position().toPoint()))) {
        done(m_dismissResult);
        return;
    }
    QWidget::mousePressEvent(event);
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dismissible) {
        done(m_dismissResult);
        return;
    }
    // Keys never reach the page underneath.
    event->accept();
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Keep Tab inside the overlay: walk the focus chain until a focusable descendant.
    QWidget *current = QApplication::focusWidget();
    QWidget *w = current ? current : this;
    for (int guard = 0; guard < 1000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == current)
            break;
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Returning true even when no other widget qualifies tells Qt the Tab was handled, so focus
    // stays put instead of leaving the overlay.
    return true;
}
