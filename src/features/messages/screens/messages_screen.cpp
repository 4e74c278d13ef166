/*
 * Builds the conversation list page and starts the work behind it: the socket, the loads and the
 * flows that open a conversation. The constructor wires widgets and signals, but the first load
 * waits for the first show event. The flows are coroutines run with startDetached, and those that
 * touch the screen after a wait do so through a QPointer, because it may have been destroyed
 * meanwhile. A row, the pencil and the support button all end in openConversation, which reloads
 * the list once the pushed route returns. The chat state may be null, so each path tests it first.
 */
#include "features/messages/screens/messages_screen.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/list/painted_list_view.h"
#include "core/widgets/page_background.h"
#include "core/widgets/state_view.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/conversation_list_model.h"
#include "features/messages/screens/new_conversation_flows.h"
#include "features/messages/widgets/conversation_list.h"
#include "features/messages/widgets/floating_button.h"

#include <QTimer>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them, so m_header has to stay declared
// before m_supportButton, which is made by calling it. Both buttons start with empty texts, filled
// in by retranslate at the end.
MessagesScreen::MessagesScreen(bool openSupportTicket, QWidget *parent)
    : QWidget(parent),
      m_chat(provider<ChatProvider>()),
      m_openSupportTicket(openSupportTicket),
      m_header(new AppBar),
      m_supportButton(m_header->addAction(QStringLiteral("support_agent"), QString())),
      m_reconnecting(new ReconnectingBar),
      m_view(new StateView),
      m_list(new PaintedListView),
      m_pencil(new FloatingButton(QStringLiteral("edit"), QString(), this))
{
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
    outer->addWidget(body, 1);

    m_list->setRowDelegate(new ConversationRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    // One conversation per click, Enter or Space, whatever the platform's activation rule.
    connect(m_list, &PaintedListView::rowChosen, this, &MessagesScreen::openRow);
    // Pulling the list or the empty state, F5 and Retry reload.
    m_view->setContent(m_list);
    m_view->setKeepsContentWhileReloading(true);
    // A reload runs after every message and presence event: one that fails leaves the list as it
    // was (the provider keeps it); the error view with Retry is for a first load that failed.
    m_view->setKeepsContentOnFailedReload(true);
    connect(m_view, &StateView::reloadRequested, this, &MessagesScreen::reload);

    // The pencil is a direct child of the screen and in no layout, so it floats over the list. Its
    // place is set by placePencil on show and on resize.
    m_pencil->raise();
    connect(m_pencil, &QAbstractButton::clicked, this,
            [this] { startDetached(newDirectMessage(), this, QStringLiteral("New direct message")); });
    connect(m_supportButton, &QAbstractButton::clicked, this,
            [this] { startDetached(newSupportTicket(), this, QStringLiteral("New support ticket")); });
    setTabOrder(m_supportButton, m_list);
    setTabOrder(m_list, m_pencil);

    // Without a chat state the list gets no model and the view is told it is empty, so the page
    // still shows something.
    if (m_chat) {
        m_list->setModel(m_chat->conversationModel());
        m_view->bind(&m_chat->listState());
        // The signal below reports later changes only, so the present state is read once here;
        // otherwise a channel already down would show no bar.
        m_reconnecting->setVisible(m_chat->isChannelDown());
        connect(&m_chat->channel(), &ChatChannelState::stateChanged, m_reconnecting, &QWidget::setVisible);
    } else {
        m_view->setContentEmpty(true);
    }
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &MessagesScreen::retranslate);
    // The rows are painted by a delegate, so a theme change needs a repaint of the viewport, which
    // is where an item view draws.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    retranslate();
}

MessagesScreen::~MessagesScreen() = default;

void MessagesScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setTitle(texts.get(u"messages_title"));
    m_supportButton->setToolTip(texts.get(u"support_ticket"));
    m_supportButton->setAccessibleName(texts.get(u"support_ticket"));
    m_pencil->setToolTipText(texts.get(u"new_message"));
    m_view->setEmpty(QStringLiteral("forum"), texts.get(u"no_conversations"), texts.get(u"start_conversation_hint"));
    m_view->setRetryText(texts.get(u"retry"));
    m_reconnecting->setText(texts.get(u"chat_reconnecting"));
    m_list->setAccessibleName(texts.get(u"messages_title"));
}

void MessagesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placePencil();
    // A widget gets a show event each time it is shown again, for instance after being hidden; the
    // flag keeps the connection, the first load and the requested ticket dialog to a single run.
    if (m_appeared)
        return;
    m_appeared = true;
    // After the first frame: connect, load, and the ticket dialog when asked for.
    QTimer::singleShot(0, this, [this] {
        // Tested here and not before the timer, since the chat state could go away before the
        // callback runs.
        if (!m_chat)
            return;
        m_chat->ensureSocket();
        startDetached(m_chat->loadConversations(), this, QStringLiteral("Loading conversations"));
        if (m_openSupportTicket)
            startDetached(newSupportTicket(), this, QStringLiteral("New support ticket"));
    });
}

void MessagesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePencil();
}

void MessagesScreen::reload()
{
    if (m_chat)
        startDetached(m_chat->loadConversations(), this, QStringLiteral("Reloading conversations"));
}

void MessagesScreen::placePencil()
{
    const int margin = 16;
    const QSize s = m_pencil->size();
    // Keeps the pencil at the trailing bottom corner. In a screen 400 wide with a button 56 wide,
    // x is 400 - 56 - 16 = 328 from left to right, and 16 from right to left.
    const int x = isRightToLeft() ? margin : width() - s.width() - margin;
    m_pencil->move(x, height() - s.height() - margin);
    m_pencil->raise();
}

void MessagesScreen::openRow(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The row is checked against the model's present count before it is read, so an index past the
    // end does nothing.
    if (!m_chat || index.row() >= m_chat->conversationModel()->rowCount())
        return;
    // Only a JSON integer identifies a conversation that can be opened.
    const std::optional<qint64> id = m_chat->conversationModel()->at(index.row()).id;
    if (!id)
        return;
    startDetached(openConversation(*id), this, QStringLiteral("Opening a conversation"));
}

QCoro::Task<void> MessagesScreen::openConversation(qint64 id)
{
    Router *router = provider<Router>();
    if (!router)
        co_return;
    // The wait lasts as long as the conversation is open, and the screen may be destroyed in that
    // time. After it, members are reached through the guard alone, which has to be tested before
    // its m_chat.
    QPointer<MessagesScreen> guard(this);
    co_await router->push(routes::conversation(id));
    // Unread counts have changed while the conversation was open.
    if (guard && guard->m_chat)
        startDetached(guard->m_chat->loadConversations(), guard, QStringLiteral("Reloading conversations"));
}

QCoro::Task<void> MessagesScreen::newDirectMessage()
{
    // The flow calls into the chat state straight away without testing the pointer, so null has to
    // be stopped here.
    if (!m_chat)
        co_return;
    QPointer<MessagesScreen> guard(this);
    const std::optional<qint64> id = co_await message_flows::directMessage(this, m_chat);
    // No id means the user backed out or the start failed, and nothing opens. The guard comes
    // first because the flow may outlast the screen.
    if (guard && id)
        co_await guard->openConversation(*id);
}

QCoro::Task<void> MessagesScreen::newSupportTicket()
{
    if (!m_chat)
        co_return;
    QPointer<MessagesScreen> guard(this);
    const std::optional<qint64> id = co_await message_flows::supportTicket(this, m_chat);
    if (guard && id)
        co_await guard->openConversation(*id);
}
