#pragma once
// The body of a loading screen. Follows a LoadState and shows, in this order of precedence, a
// centred progress ring, the error text with a "Retry" button, the empty state, or the content.
// Retry, pulling the content (or the empty view) down past its top, F5 and Ctrl+R all emit
// reloadRequested(); the screen starts its load again from there.
//
//     auto *view = new StateView(this);
//     view->bind(&provider->loadState());
//     view->setEmpty(u"school"_s, texts.get(u"no_courses"));
//     view->setScrollableContent(grid);          // or setContent(listView) for a view that scrolls itself
//     connect(view, &StateView::reloadRequested, provider, [provider] { startDetached(provider->load(), provider, u"courses"_s); });
#include <QPointer>
#include <QWidget>

class EmptyState;
class ErrorState;
#include "core/state/load_state.h"
class LoadingState;
class PullToRefreshArea;
class QStackedLayout;

class StateView : public QWidget {
    Q_OBJECT
public:
    explicit StateView(QWidget *parent = nullptr);

    // Follows `state` from now on (not owned).
    void bind(LoadState *state);
    LoadState *state() const { return m_state; }

    // The data view as it is: for list views and other widgets that scroll themselves. Pulling down
    // at the top of a QAbstractScrollArea content reloads too.
    void setContent(QWidget *content);
    // The data view inside a pull-to-refresh scroll area, for content laid out as one tall widget.
    void setScrollableContent(QWidget *content);
    QWidget *content() const { return m_content; }
    PullToRefreshArea *refreshArea() const { return m_refreshArea; }

    void setEmpty(const QString &iconName, const QString &text, const QString &explanation = {});
    // The error view's message is the state's error; its title line and button text can be set.
    void setRetryText(const QString &text);
    void setErrorTitle(const QString &title);

    // Once a load has applied data, a later load keeps what was showing (the content or the empty
    // state) instead of the ring: the pull-to-refresh indicator of setScrollableContent spins, or
    // the page shows progress of its own (a web page's bar). A list that reloads on every event
    // stays still this way. Off by default: every load shows the ring.
    void setKeepsContentWhileReloading(bool keep);
    // With the option above: a reload that fails after a load has applied data keeps what was
    // showing too, instead of the error view; only a load with nothing shown before (the first, or
    // Retry after it failed) shows the error with Retry. For lists that reload in the background,
    // where a lost answer is no reason to take the list away. Off by default.
    void setKeepsContentOnFailedReload(bool keep);
    // The screen's own reason for having nothing to show (a filter that matches nothing): while
    // the state is ready, the empty view stands in for the content.
    void setContentEmpty(bool empty);
    // F5 and Ctrl+R; off when an enclosing view offers the same keys for the whole page.
    void setKeyboardReloadEnabled(bool enabled);

    LoadingState *loadingView() const { return m_loading; }
    ErrorState *errorView() const { return m_error; }
    EmptyState *emptyView() const { return m_empty; }

    // Which of the four is showing.
    enum class Shown { loading, error, empty, content };
    Shown shown() const { return m_shown; }

Q_SIGNALS:
    void reloadRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void display(Shown which);

    QPointer<LoadState> m_state;
    QStackedLayout *m_stack;
    LoadingState *m_loading;
    ErrorState *m_error;
    EmptyState *m_empty;
    QWidget *m_contentSlot;
    QWidget *m_content = nullptr;
    PullToRefreshArea *m_refreshArea = nullptr;
    Shown m_shown = Shown::loading;
    int m_pullAccum = 0;
    bool m_keepWhileReloading = false;
    bool m_keepOnFailedReload = false;
    bool m_contentEmpty = false;
};
