/*
 * Keeps one page under the drawn caption and does by hand what a native frame would do: resizing,
 * resize cursors and the placing of the caption. Whatever changes the size, the page or the
 * reading direction ends in layoutLayers, which sets both geometry and stacking. Resizing works
 * through an event filter on the whole application that tests each pointer position against the
 * window's edges. Closing may take two passes: the first close event is refused while the page is
 * asked, and a yes closes the window again with a flag set.
 */
#include "app/root_window.h"

#include "app/router_view.h"
#include "core/router/leave_guard.h"
#include "core/state/detached.h"
#include "core/widgets/app_title_bar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWindow>

namespace {
constexpr int kResizeBorder = 6;
}

RootWindow::RootWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_dragBar(new WindowTopDragBar(this)),
      m_controls(new WindowControls(this))
{
    setWindowTitle(QStringLiteral("Velmora"));
    setMinimumSize(380, 640);
    resize(1280, 820);
    setMouseTracking(true);
    // Installed on the application, since a filter on this window alone would not see events sent
    // to its children.
    qApp->installEventFilter(this);
    layoutLayers();
}

void RootWindow::setPage(QWidget *page)
{
    if (m_page == page)
        return;
    if (m_page) {
        m_page->hide();
        // Deleted from the event loop, as the old page may still be running the code that led
        // here; hiding it first takes it off the screen at once.
        m_page->deleteLater();
    }
    m_page = page;
    if (page) {
        page->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again.
        page->show();
    }
    layoutLayers();
}

void RootWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

void RootWindow::closeEvent(QCloseEvent *event)
{
    auto *view = qobject_cast<RouterView *>(m_page.data());
    QPointer<QWidget> page = view ? view->currentPage() : nullptr;
    // Stays null when there is no RouterView, no current page or no guard on it; the window then
    // closes without asking.
    auto *guard = dynamic_cast<LeaveGuard *>(page.data());
    if (m_closeConfirmed || !guard) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    // A second close request while the question is open is refused too, but does not ask again.
    if (m_closeAsking)
        return;
    m_closeAsking = true;
    // Raw pointers in, guards made inside (g++ 12 destroys converted coroutine arguments twice).
    auto ask = [](RootWindow *window, QWidget *pageWidget, LeaveGuard *guard) -> QCoro::Task<void> {
        QPointer<RootWindow> self(window);
        QPointer<QWidget> page(pageWidget);
        const bool leave = co_await guard->confirmLeave();
        if (!self)
            co_return;
        // Cleared before the answer is looked at, so that after a no the next close request can
        // ask again.
        self->m_closeAsking = false;
        // If the page that agreed is gone by now, its yes does not count for whatever replaced it.
        if (!leave || !page)
            co_return;
        self->m_closeConfirmed = true;
        // Closed from the event loop, outside the close event that asked.
        QTimer::singleShot(0, self, [self] {
            // A close that is refused after all takes the confirmation back, so the next attempt
            // asks again.
            if (self && !self->close())
                self->m_closeConfirmed = false;
        });
    };
    startDetached(ask(this, page.data(), guard), this, QStringLiteral("Closing the window"));
}

void RootWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutLayers();
}

void RootWindow::layoutLayers()
{
    if (m_page) {
        m_page->setGeometry(rect());
        m_page->lower();
    }
    // The caption buttons take the top corner at the end of the reading direction (see
    // WindowControls); the drag strip keeps 60 from the start edge and 110 from the end.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // At a width of 1280 the strip is 1110 wide: it covers 60 to 1170 left to right, and 110 to
    // 1220 right to left.
    const int stripWidth = qMax(0, width() - 60 - 110);
    m_dragBar->setGeometry(rtl ? 110 : 60, 0, stripWidth, 18);
    m_controls->move(rtl ? 0 : width() - m_controls->width(), 0);
    m_dragBar->raise();
    // Raised last, so the buttons stay above the strip and the page.
    m_controls->raise();
}

void RootWindow::crossFade(std::chrono::milliseconds duration)
{
    auto *snapshot = new QLabel(this);
    // The label is still hidden here, so the picture does not contain it.
    snapshot->setPixmap(grab());
    snapshot->setGeometry(rect());
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *opacity = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(opacity);
    snapshot->show();
    snapshot->raise();
    auto *fade = new QPropertyAnimation(opacity, "opacity", snapshot);
    fade->setDuration(int(duration.count()));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // The effect and the animation are children of the label and go with it.
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}

Qt::Edges RootWindow::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    // A window that fills the screen has no edges to drag.
    if (isMaximized() || isFullScreen())
        return edges;
    if (pos.x() < kResizeBorder)
        edges |= Qt::LeftEdge;
    // At a width of 1280 this holds from x = 1274, six pixels like the left side's 0 to 5. A
    // corner sets two edges.
    if (pos.x() >= width() - kResizeBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < kResizeBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

bool RootWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Children cover the edges, so mouse events anywhere in this window are looked at here.
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseMove && t != QEvent::MouseButtonPress && t != QEvent::HoverMove)
        return QWidget::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    // The filter sees every window of the application; dialogs and popups with their own window
    // are left alone.
    if (!w || w->window() != this)
        return QWidget::eventFilter(watched, event);
    QPoint globalPos;
    if (t == QEvent::HoverMove)
        globalPos = w->mapToGlobal(static_cast<QHoverEvent *>(event)->position().toPoint());
    else
        globalPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    const Qt::Edges edges = edgesAt(mapFromGlobal(globalPos));

    if (t == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        // The press is swallowed only if the system really starts resizing; otherwise the widget
        // under the pointer gets it as usual.
        if (edges && me->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemResize(edges))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton && t == QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    Qt::CursorShape shape = Qt::ArrowCursor;
    // In a window 820 high, the point (3, 818) is on the left and bottom edges and gets the
    // SizeBDiagCursor below.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;
    if (edges) {
        // Override cursors form a stack, so one is pushed on entering the border and only changed
        // while there. The single restore below then balances it.
        if (!m_resizeCursor)
            QApplication::setOverrideCursor(shape);
        else
            QApplication::changeOverrideCursor(shape);
        m_resizeCursor = true;
    } else if (m_resizeCursor) {
        QApplication::restoreOverrideCursor();
        m_resizeCursor = false;
    }
    return QWidget::eventFilter(watched, event);
}
