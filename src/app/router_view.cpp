#include "app/router_view.h"

#include "core/router/app_router.h"
#include "core/router/leave_guard.h"
#include "core/state/detached.h"
#include "core/widgets/adaptive_scaffold.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QStackedLayout>

RouterView::RouterView(Router &router, PageFactory pages, ShellFactory shells, QWidget *parent)
    : QWidget(parent),
      m_router(router),
      m_pages(std::move(pages)),
      m_shells(std::move(shells)),
      m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(&router, &Router::locationChanged, this, &RouterView::sync);

    // Back: Alt+Left (the mouse's back button is handled below).
    auto *back = new QAction(this);
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    back->setShortcutContext(Qt::WindowShortcut);
    connect(back, &QAction::triggered, this, &RouterView::requestBack);
    addAction(back);
    qApp->installEventFilter(this);
    sync();
}

QWidget *RouterView::currentPage() const { return m_levels.empty() ? nullptr : m_levels.back().page.data(); }
QWidget *RouterView::currentTopLevel() const { return m_levels.empty() ? nullptr : m_levels.back().top.data(); }

void RouterView::requestBack()
{
    QWidget *page = currentPage();
    if (!dynamic_cast<LeaveGuard *>(page)) {
        AppRouter::back(m_router);
        return;
    }
    startDetached(backAfterConfirm(page), this, QStringLiteral("Back"));
}

// Raw pointers in, guards made inside: g++ 12 destroys a coroutine argument converted from a
// temporary twice, which breaks a QPointer's reference count.
QCoro::Task<void> RouterView::backAfterConfirm(QWidget *pageWidget)
{
    QPointer<RouterView> self(this);
    QPointer<QWidget> page(pageWidget);
    const bool leave = co_await dynamic_cast<LeaveGuard *>(pageWidget)->confirmLeave();
    // Only the page that agreed is left; a page that changed meanwhile is not.
    if (leave && self && page && currentPage() == page)
        AppRouter::back(m_router);
}

bool RouterView::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse's back button goes back wherever it is pressed in this window, even over a
    // widget that takes ordinary clicks itself.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == window()) {
            requestBack();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

RouterView::Level RouterView::build(const RouteMatch &match, Level *reuse)
{
    Level level{match, {}, {}};
    QWidget *page = m_pages(match);
    level.page = page;
    if (match.shell.isEmpty()) {
        level.top = page;
        return level;
    }
    auto *shell = reuse ? qobject_cast<AdaptiveScaffold *>(reuse->top.data()) : nullptr;
    if (!shell)
        shell = m_shells(match.shell);
    shell->setChild(page);
    shell->setLocation(match.path);
    level.top = shell;
    return level;
}

void RouterView::sync()
{
    const QList<RouteMatch> stack = m_router.stack();
    std::vector<Level> next;
    next.reserve(stack.size());
    bool diverged = false;
    for (qsizetype i = 0; i < stack.size(); ++i) {
        const RouteMatch &m = stack[i];
        Level *old = size_t(i) < m_levels.size() ? &m_levels[size_t(i)] : nullptr;
        if (!diverged && old && old->top && old->page && old->match.location == m.location
            && old->match.notFound == m.notFound) {
            next.push_back(*old);
            continue;
        }
        // Staying inside the same shell keeps the shell and changes only its page.
        const bool sameShell = !diverged && old && old->top && !m.shell.isEmpty() && old->match.shell == m.shell;
        next.push_back(build(m, sameShell ? old : nullptr));
        diverged = true;
        if (old && old->top && old->top != next.back().top) {
            old->top->hide();
            old->top->deleteLater();
        }
    }
    for (size_t i = next.size(); i < m_levels.size(); ++i)
        if (m_levels[i].top) {
            m_levels[i].top->hide();
            m_levels[i].top->deleteLater();
        }
    // Pages are deleted later, never inside the click that navigated away from them.
    for (Level &l : next) {
        if (l.top && m_stack->indexOf(l.top) < 0)
            m_stack->addWidget(l.top);
    }
    m_levels = std::move(next);
    if (!m_levels.empty() && m_levels.back().top) {
        m_stack->setCurrentWidget(m_levels.back().top);
        m_levels.back().top->setFocus();
    }
}
