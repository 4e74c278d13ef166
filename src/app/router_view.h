#pragma once
// Shows the router's stack in the window: one page per stack entry, only the top one visible, the
// ones below kept alive so that going back finds them as they were. A shell (the student's or a
// role's frame) is kept while navigation stays inside it; only its child page changes.
#include "core/router/route_match.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class AdaptiveScaffold;
class QStackedLayout;
class Router;

class RouterView : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(const RouteMatch &)>;
    using ShellFactory = std::function<AdaptiveScaffold *(const QString &shell)>;

    RouterView(Router &router, PageFactory pages, ShellFactory shells, QWidget *parent = nullptr);

    // The page shown for the top of the stack (inside its shell when it has one).
    QWidget *currentPage() const;
    QWidget *currentTopLevel() const;

    // Goes back one page, after asking the page on top when it is a LeaveGuard.
    void requestBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Level {
        RouteMatch match;
        QPointer<QWidget> top; // the widget in the stack: the page or its shell
        QPointer<QWidget> page; // the routed page itself
    };

    void sync();
    QCoro::Task<void> backAfterConfirm(QWidget *page);
    Level build(const RouteMatch &match, Level *reuse);

    Router &m_router;
    PageFactory m_pages;
    ShellFactory m_shells;
    QStackedLayout *m_stack;
    std::vector<Level> m_levels;
};
