/*
 * Builds and drives the screen of one conversation. The constructor lays out and wires the
 * widgets, showEvent() opens the conversation one event loop turn later, and the destructor closes
 * it. The chat state has one open conversation at a time, so the methods compare its id with m_id
 * before they speak for it. Picked, dropped, pasted and retried files all meet in attachFiles(),
 * while text goes through send(); both are coroutines that check a QPointer to the screen after
 * their await, before they touch a member. sync() brings the header, the reconnecting bar and the
 * send button in line with the state.
 */
#include "features/messages/screens/conversation_screen.h"

#include "core/localization/app_localizations.h"
#include "core/platform/private_files.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/list/painted_list_view.h"
#include "core/widgets/page_background.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/state_view.h"
#include "core/widgets/text_button.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/providers/message_list_model.h"
#include "features/messages/providers/typing_signal.h"
#include "features/messages/widgets/attachment_images.h"
#include "features/messages/widgets/chat_metrics.h"
#include "features/messages/widgets/composer.h"
#include "features/messages/widgets/conversation_header.h"
#include "features/messages/widgets/floating_button.h"
#include "features/messages/widgets/message_bubble_delegate.h"

#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

// The "jump to newest" button over the list's bottom end, with the count of new messages.
class JumpButton : public QAbstractButton {
public:
    explicit JumpButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(chat_metrics::JumpButton{}.size, chat_metrics::JumpButton{}.size);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // The count only reaches the screen through paintEvent(), hence the update(). Zero removes the
    // badge and leaves the plain arrow.
    void setCount(int count)
    {
        m_count = count;
        update();
    }
    // The button paints an icon and no text, so this label is all that a tooltip or a screen
    // reader can offer.
    void setLabel(const QString &label)
    {
        setToolTip(label);
        setAccessibleName(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        const chat_metrics::JumpButton m{};
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The disc is smaller than the widget: the insets leave room for the badge, which starts
        // at the widget's top edge, and for the focus ring outside the disc.
        const QRectF disc = QRectF(rect()).adjusted(m.discInsetX, m.discInsetTop, -m.discInsetX, -m.discInsetBottom);
        p.setPen(QPen(t.palette.border, 1));
        p.setBrush(t.palette.surface);
        p.drawEllipse(disc);
        MaterialIcon::paint(p, disc, QStringLiteral("arrow_downward"), MaterialIcon::Style::Filled, m.icon,
                            t.palette.primary);
        if (m_count > 0) {
            const QString text = m_count > m.maxCount ? QStringLiteral("99+") : QString::number(m_count);
            QFont f = TextStyle{t.colors.onBrand, m.badgeFontSize, m.badgeWeight}.font();
            // The badge is never narrower than it is high, so a single digit still gets a full
            // shape. Longer text widens it, and because it is placed from the right edge it grows
            // to the left.
            const int w = std::max(m.badgeHeight, QFontMetrics(f).horizontalAdvance(text) + m.badgePadding);
            const QRectF badge(width() - w, 0, w, m.badgeHeight);
            p.setPen(Qt::NoPen);
            p.setBrush(t.palette.primary);
            p.drawRoundedRect(badge, m.badgeRadius, m.badgeRadius);
            p.setFont(f);
            p.setPen(t.colors.onBrand);
            p.drawText(badge, Qt::AlignCenter, text);
        }
        // The focus ring is the disc grown by focusGap on each side. The brush is cleared first,
        // as the ellipse would otherwise be filled and cover the arrow.
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(t.focusRing, m.focusWidth));
            p.drawEllipse(disc.adjusted(-m.focusGap, -m.focusGap, m.focusGap, m.focusGap));
        }
    }

private:
    int m_count = 0;
};

namespace {

// The composer bar: the surface colour with a soft shadow above it.
class ComposerBar : public QWidget {
public:
    // The colours are read from the theme at paint time, so a repaint is all that a theme change
    // needs.
    ComposerBar() { connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, qOverload<>(&QWidget::update)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const ThemeTokens &t = AppTheme::current();
        // Black at 6 %, 2 px up, blurred over 8 px: drawn as a fading band at the top edge.
        const int shadeHeight = chat_metrics::ComposerBar{}.shadeHeight;
        QLinearGradient shade(0, 0, 0, shadeHeight);
        shade.setColorAt(0, t.colors.edgeShade);
        shade.setColorAt(1, t.colors.transparent);
        // The surface goes down first and the shade over it; in the other order the opaque fill
        // would hide the shade.
        p.fillRect(rect(), t.palette.surface);
        p.fillRect(QRect(0, 0, width(), shadeHeight), shade);
    }
};

} // namespace

ConversationScreen::ConversationScreen(qint64 conversationId, QWidget *parent)
    : QWidget(parent),
      m_id(conversationId),
      m_chat(provider<ChatProvider>()),
      m_header(new ConversationHeader),
      m_reconnecting(new ReconnectingBar),
      m_view(new StateView),
      m_list(new PaintedListView),
      m_images(new AttachmentImages(this)),
      m_delegate(new MessageBubbleDelegate(m_chat, m_images, this)),
      m_jump(nullptr),
      m_uploadBar(new LinearProgress),
      m_uploadLabel(new QLabel),
      m_uploadRow(new QWidget),
      m_attach(new IconButton(QStringLiteral("attach_file"), QString())),
      m_composer(new Composer),
      m_sendButton(new IconButton(QStringLiteral("send"), QString())),
      m_sendProgress(new CircularProgress)
{
    // Without this Qt delivers no drag or drop events to the screen, and dragEnterEvent() and
    // dropEvent() would not run.
    setAcceptDrops(true);
    // The typing callback holds its own weak pointer to the chat state instead of the screen, and
    // does nothing once that state is gone.
    QPointer<ChatProvider> chat = m_chat;
    m_typing = std::make_unique<TypingSignal>([chat](bool typing) {
        if (chat)
            chat->sendTyping(typing);
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    m_reconnecting->hide();
    outer->addWidget(m_reconnecting);

    auto *body = new PageBackground;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_view);
    m_list->setRowDelegate(m_delegate);
    m_list->setBottomAnchored(true);
    m_list->setFetchMargin(40);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The viewport leaves its own background unpainted so that the PageBackground behind the list
    // shows through.
    m_list->viewport()->setAutoFillBackground(false);
    // The model is asked for without a conversation id: it holds the messages of whichever
    // conversation is open. This is why a screen that comes back on top has to open its own
    // conversation again in showEvent().
    if (m_chat)
        m_list->setModel(m_chat->messageModel());
    // The list's top fetches older messages: it sits in a plain holder, so that no pull there
    // reopens the conversation.
    auto *listHolder = new QWidget;
    auto *holderLayout = new QVBoxLayout(listHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_list);
    m_view->setContent(listHolder);
    connect(m_view, &StateView::reloadRequested, this, [this] {
        if (m_chat)
            startDetached(m_chat->openConversation(m_id), this, QStringLiteral("Opening the conversation"));
    });
    outer->addWidget(body, 1);
    // The button is a child of the list but in no layout, so placeJumpButton() has to position it
    // after each resize and when the screen is shown.
    m_jump = new JumpButton(m_list);
    m_jump->hide();

    // Upload progress, over the composer while files are being sent.
    auto *uploadLayout = new QVBoxLayout(m_uploadRow);
    uploadLayout->setContentsMargins(AppTheme::current().spacing.md, AppTheme::current().spacing.xs,
                                     AppTheme::current().spacing.md, AppTheme::current().spacing.xs);
    uploadLayout->setSpacing(AppTheme::current().spacing.xxs);
    uploadLayout->addWidget(m_uploadLabel);
    uploadLayout->addWidget(m_uploadBar);
    m_uploadRow->hide();
    outer->addWidget(m_uploadRow);
    // This creates the label and buttons that retranslate() fills in, so it has to come before the
    // retranslate() call at the end of the constructor.
    buildFailedUploadRow(outer);

    auto *bar = new ComposerBar;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(AppTheme::current().spacing.sm, AppTheme::current().spacing.xsPlus,
                            AppTheme::current().spacing.sm, AppTheme::current().spacing.sm);
    row->setSpacing(AppTheme::current().spacing.xs);
    row->addWidget(m_attach, 0, Qt::AlignBottom);
    row->addWidget(m_composer, 1, Qt::AlignBottom);
    // The send button and the progress ring share one slot of fixed size, so switching between
    // them does not shift the composer. The order of adding matters: updateSendButton() picks
    // index 0 for the button and 1 for the ring.
    auto *sendSlot = new QWidget;
    sendSlot->setFixedSize(40, 40);
    auto *sendStack = new QStackedLayout(sendSlot);
    sendStack->addWidget(m_sendButton);
    auto *progressHolder = new QWidget;
    auto *progressLayout = new QVBoxLayout(progressHolder);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_sendProgress->setDiameter(20);
    m_sendProgress->setStrokeWidth(2);
    progressLayout->addWidget(m_sendProgress, 0, Qt::AlignCenter);
    sendStack->addWidget(progressHolder);
    row->addWidget(sendSlot, 0, Qt::AlignBottom);
    outer->addWidget(bar);

    connect(m_header, &ConversationHeader::backRequested, this, [] {
        if (Router *router = provider<Router>())
            AppRouter::back(*router);
    });
    connect(m_attach, &QAbstractButton::clicked, this, &ConversationScreen::pickFiles);
    connect(m_sendButton, &QAbstractButton::clicked, this,
            [this] { startDetached(send(), this, QStringLiteral("Sending")); });
    connect(m_composer, &Composer::submitted, this, [this] { startDetached(send(), this, QStringLiteral("Sending")); });
    // Each edit does two things: it restarts the typing countdown and stores the text as the draft
    // of this conversation, which the constructor of a later screen for the same id puts back.
    connect(m_composer, &Composer::edited, this, [this](const QString &text) {
        m_typing->edited();
        if (m_chat)
            m_chat->setDraft(m_id, text);
    });
    connect(m_composer, &Composer::filesPasted, this,
            [this](const QStringList &paths) { startDetached(attachFiles(paths), this, QStringLiteral("Uploading")); });
    connect(m_composer, &Composer::imagePasted, this, &ConversationScreen::sendPastedImage);
    connect(m_jump, &QAbstractButton::clicked, this, [this] {
        m_list->scrollToEnd();
        m_newBelow = 0;
        m_jump->hide();
    });
    // Reaching the end by any route clears the count and hides the button. Elsewhere the button
    // appears only when more than 200 px remain below: with a maximum of 1000, a value of 850
    // leaves 150 and hides it, while 700 leaves 300 and shows it.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_list->isAtEnd()) {
            m_newBelow = 0;
            m_jump->hide();
        } else if (m_list->model() && m_list->model()->rowCount() > 0) {
            m_jump->setCount(m_newBelow);
            m_jump->setVisible(m_list->verticalScrollBar()->maximum() - m_list->verticalScrollBar()->value() > 200);
        }
    });
    // Pictures arrive after their rows were first painted; repainting the viewport lets the
    // delegate draw them.
    connect(m_images, &AttachmentImages::ready, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(m_images, &AttachmentImages::failed, this, [this](const QString &url) {
        // The picture could not be loaded: its rows show a file entry instead.
        if (m_chat)
            m_chat->messageModel()->refreshRows(m_delegate->rowsShowing(url));
    });
    if (m_chat) {
        m_view->bind(&m_chat->messagesState());
        // The header follows the open conversation's details and who is typing in it.
        OpenConversation &current = m_chat->current();
        connect(&current, &OpenConversation::opened, this, &ConversationScreen::sync);
        connect(&current, &OpenConversation::detailChanged, this, &ConversationScreen::sync);
        connect(&current, &OpenConversation::typingChanged, this, &ConversationScreen::sync);
        connect(&m_chat->channel(), &ChatChannelState::stateChanged, m_reconnecting, &QWidget::setVisible);
        // Only insertions matter for the count of new messages; onRowsInserted() tells those at
        // the end from pages added above.
        connect(m_chat->messageModel(), &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { onRowsInserted(first, last); });
        m_composer->setTextQuietly(m_chat->draft(m_id));
    }
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &ConversationScreen::retranslate);
    // The Tab key goes from the back button to the list, the file button, the composer and the
    // send button. Each call continues from the widget that the one before placed, so the calls
    // have to stay in this order.
    setTabOrder(m_header->backButton(), m_list);
    setTabOrder(m_list, m_attach);
    setTabOrder(m_attach, m_composer);
    setTabOrder(m_composer, m_sendButton);
    retranslate();
    sync();
}

ConversationScreen::~ConversationScreen()
{
    // Leaving within the typing pause sends no final "stopped".
    m_typing->stop();
    // Another screen may have opened its own conversation since. Closing without this comparison
    // would close that one instead.
    if (m_chat && m_chat->activeConversationId() == m_id)
        m_chat->closeConversation();
}

// Runs once from the constructor and again on each language change. It ends in sync() because the
// fallback title is a translated text too.
void ConversationScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setBackText(texts.get(u"chat_back"));
    m_composer->setHint(texts.get(u"type_message"));
    m_attach->setToolTipText(texts.get(u"chat_attach"));
    m_sendButton->setToolTipText(texts.get(u"chat_send"));
    m_reconnecting->setText(texts.get(u"chat_reconnecting"));
    m_jump->setLabel(texts.get(u"chat_jump_to_newest"));
    m_view->setRetryText(texts.get(u"retry"));
    m_failedLabel->setText(texts.get(u"upload_failed"));
    m_failedRetry->setText(texts.get(u"retry"));
    m_failedRetry->setAccessibleName(texts.get(u"retry"));
    m_failedDismiss->setToolTipText(texts.get(u"close"));
    m_list->setAccessibleName(m_header->title());
    sync();
}

void ConversationScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeJumpButton();
    // The flag is read before it is set, and the deferred lambda takes the copy: by the time that
    // runs, m_appeared is already true.
    const bool first = !m_appeared;
    m_appeared = true;
    // Activation and minimising are events of the top-level window, so the screen filters that
    // window. If it has moved to another one, the filter leaves the old window first, which may
    // already be destroyed and is then a null QPointer.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    updateSeen();
    // The zero timer lets the current event finish before loading starts. With `this` as its
    // context the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this, first] {
        if (!m_chat)
            return;
        m_chat->ensureSocket();
        // Opened after the first frame, and again when this screen comes back on top of another
        // conversation that replaced it.
        if (first || m_chat->activeConversationId() != m_id)
            startDetached(m_chat->openConversation(m_id), this, QStringLiteral("Opening the conversation"));
        m_composer->setFocus();
    });
}

bool ConversationScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow
        && (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange))
        updateSeen();
    // The filter only watches: the event is passed on, so the window still handles its own
    // activation and state changes.
    return QWidget::eventFilter(watched, event);
}

// Called when the screen is shown and when the window's activation or state changes. With no
// conversation open yet the call still goes through, so the state knows whether the user is
// looking before the messages load. A window that is active but minimised counts as not seen.
void ConversationScreen::updateSeen()
{
    // Only the screen of the open conversation speaks for it (one hidden under another does not).
    if (!m_chat || !isVisible() || (m_chat->activeConversationId() && m_chat->activeConversationId() != m_id))
        return;
    const QWidget *w = window();
    m_chat->setConversationSeen(w->isActiveWindow() && !w->isMinimized());
}

void ConversationScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeJumpButton();
}

void ConversationScreen::placeJumpButton()
{
    const int margin = 12;
    // In right-to-left layouts the button sits at the left. For example, a list 400 px wide and a
    // button 40 px wide give x = 400 - 40 - 12 = 348, or 12 when mirrored.
    const int x = isRightToLeft() ? margin : m_list->width() - m_jump->width() - margin;
    m_jump->move(x, m_list->height() - m_jump->height() - margin);
    // The button and the list's viewport are siblings; raising it keeps it on top.
    m_jump->raise();
}

void ConversationScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape does the same as the header's back button. Returning without the base call leaves the
    // key event accepted, so no parent widget handles it a second time.
    if (event->key() == Qt::Key_Escape) {
        if (Router *router = provider<Router>())
            AppRouter::back(*router);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Reads everything afresh from the chat state, so it can be called at any time and as often as
// needed. While another conversation is open, the screen shows the neutral title and no subtitle
// rather than that conversation's details.
void ConversationScreen::sync()
{
    if (!m_chat)
        return;
    const bool ours = m_chat->activeConversationId() == m_id;
    const std::optional<chat::ConversationDetail> &detail = m_chat->conversation();
    const QString title = ours && detail ? detail->displayTitle() : AppLocalizations::current().get(u"conversation");
    m_header->setTitle(title);
    m_list->setAccessibleName(title);
    // A ticket's line wins over the typing line.
    if (const std::optional<QString> ticket = ours && detail ? detail->ticketLine() : std::nullopt)
        m_header->setSubtitle(*ticket, false);
    else if (ours && !m_chat->typingNames().isEmpty())
        m_header->setSubtitle(chat::typingLine(m_chat->typingNames()), true);
    else
        m_header->setSubtitle({}, false);
    // The channel's signal reports changes only; this line sets the state that the bar starts
    // with.
    m_reconnecting->setVisible(m_chat->isChannelDown());
    updateSendButton();
}

void ConversationScreen::updateSendButton()
{
    // Adding the button to the stack made sendSlot its parent, and the cast relies on that slot's
    // layout being the QStackedLayout. Moving the button elsewhere would break it.
    auto *stack = static_cast<QStackedLayout *>(m_sendButton->parentWidget()->layout());
    stack->setCurrentIndex(m_isSending ? 1 : 0);
}

void ConversationScreen::onRowsInserted(int first, int last)
{
    if (!m_chat)
        return;
    const int count = m_chat->messageModel()->rowCount();
    // Older pages above do not count; new messages at the end do, while the reader is scrolled up.
    if (last == count - 1 && first > 0 && !m_list->isAtEnd()) {
        m_newBelow += last - first + 1;
        m_jump->setCount(m_newBelow);
    }
}

// Sends the trimmed text and does nothing when it is empty or a send is still running, so a second
// press of Enter cannot send the same text twice. A failed send leaves the composer and the draft
// untouched.
QCoro::Task<void> ConversationScreen::send()
{
    // The untrimmed text is kept as well, because composerAfterSend() compares what the composer
    // held at the start with what it holds after the wait.
    const QString typed = m_composer->text();
    const QString text = typed.trimmed();
    if (text.isEmpty() || m_isSending || !m_chat)
        co_return;
    // The screen can be destroyed while the message is on its way. The guard lives in the
    // coroutine frame, so it can be asked afterwards without touching a member.
    QPointer<ConversationScreen> guard(this);
    m_isSending = true;
    updateSendButton();
    const bool sent = co_await m_chat->sendMessage(text);
    if (!guard)
        co_return;
    if (sent) {
        // Only what went out leaves the composer: text typed while the message was on its way stays.
        const QString rest = chat::composerAfterSend(m_composer->text(), typed);
        // The composer is rewritten only when its text really changes, which leaves it alone if
        // nothing has to be removed.
        if (rest != m_composer->text())
            m_composer->setTextQuietly(rest);
        // m_chat is tested again because the chat state may have gone during the wait. Storing the
        // rest here keeps the sent text from coming back as a draft.
        if (m_chat)
            m_chat->setDraft(m_id, rest);
    }
    m_isSending = false;
    updateSendButton();
    m_list->scrollToEnd();
}

void ConversationScreen::pickFiles()
{
    // The file dialog runs its own event loop, in which the screen can be destroyed, so the guard
    // is checked before anything else.
    QPointer<ConversationScreen> guard(this);
    const QStringList picked = QFileDialog::getOpenFileNames(this, AppLocalizations::current().get(u"chat_attach"));
    if (!guard || picked.isEmpty())
        return;
    startDetached(attachFiles(picked), this, QStringLiteral("Uploading"));
}

// The shared path of every upload. Unlike send() it does not refuse a second call while one is
// running; m_uploads counts those under way.
QCoro::Task<void> ConversationScreen::attachFiles(QStringList picked)
{
    QStringList paths;
    for (const QString &path : picked) {
        if (path.isEmpty())
            continue; // a picked entry without a local path
        paths.append(path);
        // The limit counts usable paths, not picked entries: of nine entries with one empty among
        // the first seven, the six others of those seven are sent and the last two are left out.
        if (paths.size() == kMaxFiles)
            break;
    }
    if (paths.isEmpty() || !m_chat)
        co_return;
    QPointer<ConversationScreen> guard(this);
    // A new try of these (or other) files replaces the failed one on offer.
    m_failedUpload.clear();
    m_failedRow->hide();
    ++m_uploads;
    m_uploadLabel->setText(AppLocalizations::current().plural(u"files_uploading", paths.size()));
    m_uploadRow->show();
    const bool sent = co_await m_chat->sendAttachments(paths);
    if (!guard)
        co_return;
    // With two uploads running, the first to finish takes the count from 2 to 1 and the progress
    // row stays; the second takes it to 0 and hides it.
    if (--m_uploads == 0)
        m_uploadRow->hide();
    if (!sent) {
        // Refused, timed out or cut half way: the server stored no message, the composer keeps its
        // text, and the same files wait for Retry.
        m_failedUpload = paths;
        m_failedRow->show();
        Snackbar::show(this, AppLocalizations::current().get(u"upload_failed"));
    }
    m_list->scrollToEnd();
}

void ConversationScreen::buildFailedUploadRow(QVBoxLayout *outer)
{
    m_failedRow = new QWidget;
    m_failedRow->setObjectName(QStringLiteral("failedUploadRow"));
    m_failedLabel = new QLabel;
    m_failedRetry = new TextButton;
    m_failedRetry->setObjectName(QStringLiteral("uploadRetry"));
    m_failedDismiss = new IconButton(QStringLiteral("close"), QString());
    m_failedDismiss->setObjectName(QStringLiteral("uploadDismiss"));
    auto *layout = new QHBoxLayout(m_failedRow);
    layout->setContentsMargins(AppTheme::current().spacing.md, AppTheme::current().spacing.xxs,
                               AppTheme::current().spacing.sm, AppTheme::current().spacing.xxs);
    layout->setSpacing(AppTheme::current().spacing.xs);
    layout->addWidget(m_failedLabel, 1);
    layout->addWidget(m_failedRetry);
    layout->addWidget(m_failedDismiss);
    m_failedRow->hide();
    outer->addWidget(m_failedRow);
    connect(m_failedRetry, &QAbstractButton::clicked, this, [this] {
        // A file that is gone since (a pasted picture is removed after its upload) cannot go again.
        for (const QString &path : std::as_const(m_failedUpload)) {
            // One missing file gives up the whole set, since the files go out together as one
            // message. The return has to follow the clear at once, because the loop is walking the
            // list that was just emptied.
            if (!QFileInfo::exists(path)) {
                m_failedUpload.clear();
                m_failedRow->hide();
                Snackbar::show(this, AppLocalizations::current().get(u"upload_failed"));
                return;
            }
        }
        // attachFiles() takes the list by value, so it keeps its paths although it clears
        // m_failedUpload itself.
        if (!m_failedUpload.isEmpty())
            startDetached(attachFiles(m_failedUpload), this, QStringLiteral("Uploading"));
    });
    // Dismissing only forgets the paths; the files stay on disk.
    connect(m_failedDismiss, &QAbstractButton::clicked, this, [this] {
        m_failedUpload.clear();
        m_failedRow->hide();
    });
}

void ConversationScreen::sendPastedImage(const QImage &image)
{
    // A pasted picture becomes a PNG file in the user's session folder (removed at sign-out), then
    // an ordinary upload.
    SessionScope *session = SessionScope::current();
    const QString dir = session ? session->cacheDir() : QString();
    // Without a session, or with a session that has no folder, there is nowhere to put the
    // picture, and the user sees the same message as for a failed upload.
    if (dir.isEmpty()) {
        Snackbar::show(this, AppLocalizations::current().get(u"upload_failed"));
        return;
    }
    // The name goes down to the millisecond, so pictures pasted one after another get different
    // files: one pasted at 14:05:09.123 UTC ends in 140509-123.
    const QString path = dir
        + QStringLiteral("/pasted-%1.png")
              .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    QSaveFile file(path); // owner-only, like the folder
    // The steps stop at the first failure. QSaveFile writes to a temporary file and puts it at
    // `path` only in commit(), so a picture that failed to encode leaves no partial file there.
    if (!private_files::openForWriting(file) || !image.save(&file, "PNG") || !file.commit()) {
        Snackbar::show(this, AppLocalizations::current().get(u"upload_failed"));
        return;
    }
    startDetached(attachPasted(path), this, QStringLiteral("Uploading"));
}

QCoro::Task<void> ConversationScreen::attachPasted(QString path)
{
    // The file exists only to be uploaded: it goes once the upload has finished, sent or failed,
    // and also when the screen closes first (the frame is destroyed with the path in it).
    struct RemoveOnExit {
        QString path;
        ~RemoveOnExit() { QFile::remove(path); }
    };
    const RemoveOnExit removal{path};
    // Named, not a braced temporary: g++ 12 cannot keep an initializer list in a coroutine frame.
    QStringList paths;
    paths.append(path);
    // The upload is awaited here rather than started detached: the file has to stay on disk until
    // attachFiles() is done, and `removal` deletes it as soon as this frame ends.
    co_await attachFiles(std::move(paths));
}

void ConversationScreen::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends no drop to a widget that did not accept the drag. Here it is enough that there are
    // URLs; which of them are usable files is decided in dropEvent().
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ConversationScreen::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            paths.append(url.toLocalFile());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    startDetached(attachFiles(paths), this, QStringLiteral("Uploading"));
}
