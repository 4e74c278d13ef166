/*
 * Switches between four stacked pages (loading, error, empty, content) as the bound LoadState
 * changes. Each change runs sync(), which maps the phase and the keep options to a page and passes
 * it to display(). display() records the page in m_shown, which the next sync() reads to decide
 * whether something worth keeping is on screen. Retry, the shortcuts and pulling only emit
 * reloadRequested(); the view never starts a load itself.
 */
#include "core/widgets/state_view.h"

#include "core/localization/app_localizations.h"
#include "core/state/load_state.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/pull_to_refresh_area.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

StateView::StateView(QWidget *parent)
    : QWidget(parent),
      m_stack(new QStackedLayout(this)),
      m_loading(new LoadingState),
      m_error(new ErrorState(QString(), AppLocalizations::current().get(u"retry"))),
      m_empty(new EmptyState(QStringLiteral("inbox"), QString())),
      m_contentSlot(new QWidget)
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The slot stays in the stack for good, so setContent() can swap the widget inside it without
    // touching the pages.
    auto *slotLayout = new QVBoxLayout(m_contentSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // The pages were created without a parent; adding them to the stack makes them children of
    // this view.
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_contentSlot);
    connect(m_error, &ErrorState::retryRequested, this, &StateView::reloadRequested);
    m_empty->installEventFilter(this);
    // The keys reload from anywhere on the page, not only from inside the content.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // Ignored during a load, so a held or repeated key does not ask for another one.
            if (!m_state || !m_state->isLoading())
                Q_EMIT reloadRequested();
        });
    }
    m_stack->setCurrentWidget(m_loading);
}

void StateView::bind(LoadState *state)
{
    // Without this the previous state would go on driving sync(). m_state is a QPointer, so a
    // state already destroyed reads as null here.
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (state)
        connect(state, &LoadState::changed, this, &StateView::sync);
    // Catches up with whatever phase the state reached before it was bound.
    sync();
}

// Takes ownership of the content and deletes the previous one, so each call needs a different
// widget. It only fills the slot; which page shows is left to sync().
void StateView::setContent(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    // The old area goes away with the old content.
    m_refreshArea = nullptr;
    m_contentSlot->layout()->addWidget(content);
    // Wheel events of a scroll area arrive at its viewport, so the filter for pulling sits there.
    if (auto *scroll = qobject_cast<QAbstractScrollArea *>(content))
        scroll->viewport()->installEventFilter(this);
}

void StateView::setScrollableContent(QWidget *content)
{
    auto *area = new PullToRefreshArea;
    // The view's own shortcuts already cover the keys for the area inside it.
    area->setKeyboardRefreshEnabled(false);
    area->setWidget(content);
    connect(area, &PullToRefreshArea::refreshRequested, this, &StateView::reloadRequested);
    setContent(area);
    // Set after setContent(), which clears the pointer.
    m_refreshArea = area;
}

void StateView::setEmpty(const QString &iconName, const QString &text, const QString &explanation)
{
    m_empty->setIconName(iconName);
    m_empty->setText(text);
    m_empty->setExplanation(explanation);
}

void StateView::setRetryText(const QString &text) { m_error->setRetryText(text); }

void StateView::setErrorTitle(const QString &title) { m_error->setTitle(title); }

void StateView::setKeepsContentWhileReloading(bool keep)
{
    m_keepWhileReloading = keep;
    sync();
}

void StateView::setKeepsContentOnFailedReload(bool keep)
{
    m_keepOnFailedReload = keep;
    sync();
}

void StateView::setContentEmpty(bool empty)
{
    if (empty == m_contentEmpty)
        return;
    m_contentEmpty = empty;
    sync();
}

void StateView::setKeyboardReloadEnabled(bool enabled)
{
    // Direct children only, so the shortcuts of another StateView nested in the content keep their
    // setting.
    for (QShortcut *s : findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
        s->setEnabled(enabled);
}

bool StateView::eventFilter(QObject *watched, QEvent *event)
{
    // Pulling a list view that scrolls itself (upward wheel movement while already at the top), or
    // the empty view, which has nothing to scroll.
    if (event->type() == QEvent::Wheel) {
        auto *scroll = qobject_cast<QAbstractScrollArea *>(m_content);
        const bool onList = scroll && watched == scroll->viewport();
        if (onList || watched == m_empty) {
            // A trackpad reports pixels, a mouse wheel notches; each has its own distance.
            const auto *wheel = static_cast<QWheelEvent *>(event);
            const bool pixels = !wheel->pixelDelta().isNull();
            const int dy = pixels ? wheel->pixelDelta().y() : wheel->angleDelta().y();
            const int threshold = pixels ? PullToRefreshArea::pixelThreshold : PullToRefreshArea::wheelThreshold;
            // The empty view counts as being at the top at all times.
            const bool atTop
                = !onList || scroll->verticalScrollBar()->value() == scroll->verticalScrollBar()->minimum();
            if (dy > 0 && atTop) {
                // Movement adds up over successive events until it reaches the threshold; a
                // downward or purely sideways event, or one away from the top, starts the count
                // again.
                m_pullAccum += dy;
                if (m_pullAccum >= threshold) {
                    // Cleared even when a running load swallows the request, so the next one takes
                    // a full new pull.
                    m_pullAccum = 0;
                    if (!m_state || !m_state->isLoading())
                        Q_EMIT reloadRequested();
                }
            } else {
                m_pullAccum = 0;
            }
        }
    }
    // The event is only observed, not consumed, so normal scrolling goes on.
    return QWidget::eventFilter(watched, event);
}

void StateView::sync()
{
    // With no state bound, only the screen's own emptiness decides.
    if (!m_state) {
        display(m_contentEmpty ? Shown::empty : Shown::content);
        return;
    }
    switch (m_state->phase()) {
    case LoadState::Phase::idle:
        display(Shown::loading);
        break;
    case LoadState::Phase::loading:
        // After an error page m_shown is neither content nor empty, so Retry brings the ring even
        // with this option on.
        if (m_keepWhileReloading && m_state->hasLoaded() && (m_shown == Shown::content || m_shown == Shown::empty)) {
            if (m_refreshArea && m_shown == Shown::content)
                m_refreshArea->setRefreshing(true);
            break;
        }
        display(Shown::loading);
        break;
    case LoadState::Phase::failed:
        // For example ready, loading, failed: the loading step left m_shown at content, so the
        // content stays and the error is not shown. Had the ring replaced it, the error page would
        // follow.
        if (m_keepWhileReloading && m_keepOnFailedReload && m_state->hasLoaded()
            && (m_shown == Shown::content || m_shown == Shown::empty))
            break;
        m_error->setMessage(m_state->error());
        display(Shown::error);
        break;
    case LoadState::Phase::empty:
        display(Shown::empty);
        break;
    case LoadState::Phase::ready:
        display(m_contentEmpty ? Shown::empty : Shown::content);
        break;
    }
    // Reached after the kept pages too, so the indicator stops however the reload ended.
    if (m_refreshArea && !m_state->isLoading())
        m_refreshArea->setRefreshing(false);
}

void StateView::display(Shown which)
{
    // Read before the switch, because hiding the focused page can move the focus. If no child of
    // this view had it, the error page does not take it.
    const bool hadFocus = isAncestorOf(focusWidget());
    m_shown = which;
    switch (which) {
    case Shown::loading:
        m_stack->setCurrentWidget(m_loading);
        break;
    case Shown::error:
        m_stack->setCurrentWidget(m_error);
        break;
    case Shown::empty:
        m_stack->setCurrentWidget(m_empty);
        break;
    case Shown::content:
        m_stack->setCurrentWidget(m_contentSlot);
        break;
    }
    // Keyboard users land on the one control the error view has.
    if (which == Shown::error && hadFocus)
        m_error->retryButton()->setFocus();
}
