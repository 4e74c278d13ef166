/*
 * Shows the conversation as a scrolling list and adds text selection, copying, the typing pulse
 * and an animated scroll to the end. Mouse handlers turn a point into a row, then ask that row's
 * layout whether it hit the copy action or a text position. The selection and a pressed copy
 * action are remembered by row key, not by index, so they still fit after rows are inserted, and
 * are dropped when their row is removed. The selection is held here and passed on to the delegate,
 * which paints it. Row signals from the model start and stop the typing clock.
 */
#include "features/tutor/widgets/tutor_conversation_view.h"

#include "core/theme/app_theme.h"
#include "features/tutor/widgets/tutor_conversation_model.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace {
constexpr int kTypingCycleMs = 1200;
constexpr int kScrollDelayMs = 100;
constexpr int kScrollMs = 300;
} // namespace

TutorConversationView::TutorConversationView(QWidget *parent)
    : PaintedListView(parent), m_delegate(new TutorBubbleDelegate(this)), m_typingClock(new QVariantAnimation(this))
{
    setRowDelegate(m_delegate);
    // Rows are read, not picked: a press starts a text selection instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, move events would come only while a button is held, and the cursor shape
    // could not follow a plain hover.
    setMouseTracking(true);

    m_typingClock->setStartValue(0.0);
    m_typingClock->setEndValue(1.0);
    m_typingClock->setDuration(kTypingCycleMs);
    // Loops until stopped; syncTypingAnimation decides when it runs.
    m_typingClock->setLoopCount(-1);
    // The phase is set before the update because the delegate reads it while painting. Each tick
    // repaints the typing row alone.
    connect(m_typingClock, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_delegate->setTypingPhase(v.toReal());
        const QModelIndex typing = typingIndex();
        if (typing.isValid())
            viewport()->update(visualRect(typing));
    });
}

TutorConversationView::~TutorConversationView()
{
    // The delegate is a child, deleted by ~QWidget after the list's own destructor: the list must
    // not hear of its end then, so it lets go of it while it is still whole.
    setRowDelegate(nullptr);
}

void TutorConversationView::setModel(QAbstractItemModel *model)
{
    // The old model may outlive this call, and its signals must no longer drive this view.
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    // Must go before the new model arrives: message keys start again at "m1" in each conversation
    // model, so a key left over could match an unrelated message.
    clearTextSelection();
    m_copyPressedKey.clear();
    PaintedListView::setModel(model);
    if (model) {
        const auto sync = [this] { syncTypingAnimation(); };
        m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, sync);
        m_modelConnections << connect(model, &QAbstractItemModel::rowsRemoved, this, sync);
        // A reset does not announce removed rows, so rowsAboutToBeRemoved cannot drop the
        // selection in that case.
        m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, [this] {
            clearTextSelection();
            syncTypingAnimation();
        });
    }
    // Covers a typing row the new model already holds, and stops the clock when the model is null
    // or has no such row.
    syncTypingAnimation();
}

void TutorConversationView::setCopyText(const QString &text)
{
    // The action's label changes its width, never a row's height.
    m_delegate->setCopyText(text);
    viewport()->update();
}

// Gives null for an invalid index or one from another model. The mouse handlers use the result
// unchecked, so they must pass only valid indexes of the present model.
std::shared_ptr<const TutorBubbleLayout> TutorConversationView::bubbleLayout(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    // The option the list lays rows out with, so that this shares its cached layouts.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, viewport()->width(), 0);
    option.direction = layoutDirection();
    option.font = font();
    // The cast is unchecked: it depends on the delegate's layoutRow building TutorBubbleLayout
    // objects.
    return std::static_pointer_cast<const TutorBubbleLayout>(m_delegate->rowLayout(option, index));
}

QModelIndex TutorConversationView::indexOfKey(const QString &key) const
{
    if (key.isEmpty() || !model())
        return {};
    if (const auto *conversation = dynamic_cast<const TutorConversationModel *>(model())) {
        const int row = conversation->indexOfKey(key);
        return row < 0 ? QModelIndex() : conversation->index(row);
    }
    // Other models are searched from the last row up, so the newest rows are found soonest.
    for (int row = model()->rowCount(rootIndex()) - 1; row >= 0; --row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        if (PaintedRowDelegate::rowKey(index) == key)
            return index;
    }
    return {};
}

QModelIndex TutorConversationView::typingIndex() const
{
    if (!model() || model()->rowCount(rootIndex()) == 0)
        return {};
    // Testing the last row is enough, as the typing row is kept last; the cost does not grow with
    // the conversation.
    const QModelIndex last = model()->index(model()->rowCount(rootIndex()) - 1, 0, rootIndex());
    return last.data(TutorConversationModel::IsTypingRole).toBool() ? last : QModelIndex();
}

void TutorConversationView::syncTypingAnimation()
{
    // Acts only when the clock disagrees with the rows, so a message inserted above a showing
    // typing row leaves the pulse undisturbed.
    const bool typing = typingIndex().isValid();
    if (typing && m_typingClock->state() != QAbstractAnimation::Running)
        m_typingClock->start();
    else if (!typing && m_typingClock->state() == QAbstractAnimation::Running)
        m_typingClock->stop();
}

// ---- scrolling ----------------------------------------------------------------------------------

void TutorConversationView::scrollToBottom()
{
    // With this view as context, the pending call is dropped if the view is destroyed first.
    // Visibility is tested when the timer fires, not when it is set.
    QTimer::singleShot(kScrollDelayMs, this, [this] {
        if (!isVisible())
            return;
        // Stopping early does not emit finished, so the older animation's last jump to the end
        // does not happen.
        if (auto *running = qobject_cast<QAbstractAnimation *>(m_scrollAnimation.data()))
            running->stop(); // deletes itself
        QScrollBar *bar = verticalScrollBar();
        // The end is measured by going there. From 400 with the end at 1000, the bar jumps to
        // 1000, is put back to 400, and then animates between the two.
        const int from = bar->value();
        // Lays out the last rows first, so that the animation ends where the end really is.
        scrollToEnd();
        const int to = bar->value();
        if (to == from)
            return;
        bar->setValue(from);
        auto *animation = new QPropertyAnimation(bar, "value", this);
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->setDuration(kScrollMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        // Rows that came into view on the way may have changed the end a little: land on it.
        connect(animation, &QAbstractAnimation::finished, this, [this] { scrollToEnd(); });
        // The animation deletes itself when it stops; the guarded pointer then turns null, so a
        // later call finds nothing to stop.
        m_scrollAnimation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void TutorConversationView::jumpToBottom() { scrollToEnd(); }

void TutorConversationView::resizeEvent(QResizeEvent *event)
{
    // A reader at the end stays there when the rows grow taller in a narrower window.
    const bool atEnd = isAtEnd();
    // The end test has to come before this: once rows are laid out for the new size, the old
    // offset may no longer be the end.
    PaintedListView::resizeEvent(event);
    if (atEnd)
        scrollToEnd();
}

void TutorConversationView::paintEvent(QPaintEvent *event)
{
    PaintedListView::paintEvent(event);
    // Rows lay the page colour under their bubbles; the room below the last row takes it too.
    const int contentBottom = contentHeight() - verticalOffset();
    // With 300 px of content, no scrolling and a 500 px viewport, the strip starts at 300; its
    // excess height is cut by the event's rectangle. When content reaches the viewport's bottom
    // the strip is empty.
    const QRect below = event->rect() & QRect(0, contentBottom, viewport()->width(), viewport()->height());
    if (!below.isEmpty())
        QPainter(viewport()).fillRect(below, AppTheme::current().palette.background);
}

// ---- text selection and copying ---------------------------------------------------------------

void TutorConversationView::select(const QString &key, int anchor, int cursor)
{
    // The anchor stays where the drag began and the cursor may lie before it, so readers must
    // order the two. Nothing is repainted here; callers ask for the update they need.
    m_selKey = key;
    m_selAnchor = anchor;
    m_selCursor = cursor;
    m_delegate->setSelection(key, anchor, cursor);
}

void TutorConversationView::clearTextSelection()
{
    // Reset ahead of the early return, so that a drag ends even when no key is held.
    m_selecting = false;
    if (m_selKey.isEmpty())
        return;
    // Here -1 means no selection, since 0 is a real text position; the delegate is then given an
    // empty range of its own.
    select({}, -1, -1);
    m_delegate->clearSelection();
    viewport()->update();
}

QString TutorConversationView::selectedText() const
{
    // A plain click leaves anchor and cursor equal, which counts as nothing selected.
    if (m_selAnchor < 0 || m_selCursor < 0 || m_selAnchor == m_selCursor)
        return {};
    const QModelIndex index = indexOfKey(m_selKey);
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    // Orders the ends and keeps them inside the present text: anchor 12 and cursor 4 in a text of
    // 10 characters give 4 to 10, six characters.
    const int from = std::clamp(std::min(m_selAnchor, m_selCursor), 0, int(text.size()));
    const int to = std::clamp(std::max(m_selAnchor, m_selCursor), 0, int(text.size()));
    return text.mid(from, to - from);
}

QString TutorConversationView::textToCopy(const QModelIndex &index) const
{
    // A selection wins even when `index` is a different row.
    const QString selected = selectedText();
    if (!selected.isEmpty())
        return selected;
    // The typing row has display text too, but it is not a message to copy.
    if (index.isValid() && !index.data(TutorConversationModel::IsTypingRole).toBool())
        return index.data(Qt::DisplayRole).toString();
    return {};
}

void TutorConversationView::copyToClipboard(const QString &text)
{
    if (text.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    Q_EMIT copied(text);
}

void TutorConversationView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // The rows still exist at this point, so their keys can be read; after the removal it would be
    // too late.
    if (model() && parent == rootIndex()) {
        for (int row = start; row <= end; ++row) {
            const QString key = PaintedRowDelegate::rowKey(model()->index(row, 0, parent));
            if (key == m_selKey)
                clearTextSelection();
            if (key == m_copyPressedKey)
                m_copyPressedKey.clear();
        }
    }
    PaintedListView::rowsAboutToBeRemoved(parent, start, end);
}

void TutorConversationView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    const QModelIndex index = indexAt(p);
    // Cleared before the button test, so pressing another button also cancels a copy in progress.
    m_copyPressedKey.clear();
    // Other buttons leave the selection alone, which lets a right click open the menu for the
    // selected text.
    if (event->button() != Qt::LeftButton)
        return;
    if (index.isValid()) {
        const auto l = bubbleLayout(index);
        const QPoint inRow = p - visualRect(index).topLeft();
        const QString key = PaintedRowDelegate::rowKey(index);
        // Tested before the text. The press only records the row; the copy waits for the release,
        // and the selection stays.
        if (l->copy.contains(inRow)) {
            m_copyPressedKey = key;
            return;
        }
        // Unclamped, so a press in the bubble's margin gives -1 and falls through to clearing the
        // selection.
        const int pos = l->positionAt(inRow, false);
        if (pos >= 0) {
            select(key, pos, pos);
            m_selecting = true;
            viewport()->update();
            return;
        }
    }
    clearTextSelection();
}

void TutorConversationView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_selecting) {
        // The selection stays inside the bubble where it began.
        const QModelIndex index = indexOfKey(m_selKey);
        if (index.isValid()) {
            const auto l = bubbleLayout(index);
            // Clamped, so dragging past the text's edge still moves the cursor to the nearest
            // position.
            select(m_selKey, m_selAnchor, l->positionAt(p - visualRect(index).topLeft(), true));
            viewport()->update(visualRect(index));
        }
        return;
    }
    const QModelIndex index = indexAt(p);
    // The text cursor covers the whole bubble, not just the text, because a double click anywhere
    // in the bubble selects.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (index.isValid()) {
        const auto l = bubbleLayout(index);
        const QPoint inRow = p - visualRect(index).topLeft();
        if (l->copy.contains(inRow))
            shape = Qt::PointingHandCursor;
        else if (!l->typing && l->bubble.contains(inRow))
            shape = Qt::IBeamCursor;
    }
    viewport()->setCursor(shape);
}

void TutorConversationView::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the drag but keeps the selected range for copying.
    m_selecting = false;
    if (m_copyPressedKey.isEmpty())
        return;
    const QPoint p = event->position().toPoint();
    const QModelIndex index = indexAt(p);
    // The release counts only over the same row's action as the press, so sliding off cancels it.
    // The whole message is copied, whatever is selected.
    if (index.isValid() && PaintedRowDelegate::rowKey(index) == m_copyPressedKey
        && bubbleLayout(index)->copy.contains(p - visualRect(index).topLeft()))
        copyToClipboard(index.data(Qt::DisplayRole).toString());
    m_copyPressedKey.clear();
}

void TutorConversationView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click selects the whole message.
    const QPoint p = event->position().toPoint();
    const QModelIndex index = indexAt(p);
    if (!index.isValid() || index.data(TutorConversationModel::IsTypingRole).toBool())
        return;
    if (!bubbleLayout(index)->bubble.contains(p - visualRect(index).topLeft()))
        return;
    // Keeps a move made before the button comes up from shrinking the selection to a drag.
    m_selecting = false;
    select(PaintedRowDelegate::rowKey(index), 0, int(index.data(Qt::DisplayRole).toString().size()));
    viewport()->update();
}

void TutorConversationView::keyPressEvent(QKeyEvent *event)
{
    // With nothing selected this falls back to the current row. The key is consumed even when
    // there is no text to copy.
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard(textToCopy(currentIndex()));
        return;
    }
    // Escape is taken only while a selection key is held; otherwise the list handles it.
    if (event->key() == Qt::Key_Escape && !m_selKey.isEmpty()) {
        clearTextSelection();
        return;
    }
    PaintedListView::keyPressEvent(event);
}

void TutorConversationView::contextMenuEvent(QContextMenuEvent *event)
{
    // Taken before the menu opens and captured by value, so the action copies this text even if
    // the row changes or goes meanwhile.
    const QString text = textToCopy(indexAt(event->pos()));
    if (text.isEmpty())
        return;
    // The menu runs an event loop of its own, during which this view may be deleted (the page
    // replaced): the menu lives on the heap and goes with the view; the copy needs only the text.
    QPointer<TutorConversationView> self(this);
    auto *menu = new QMenu(this);
    QAction *copy = menu->addAction(m_delegate->copyText());
    connect(copy, &QAction::triggered, this, [this, text] { copyToClipboard(text); });
    menu->exec(event->globalPos());
    // If the view has gone, its child menu went with it, and deleting it again would be a double
    // delete.
    if (self)
        delete menu;
}
