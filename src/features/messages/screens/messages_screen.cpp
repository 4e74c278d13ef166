#include "features/messages/screens/messages_screen.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/page_background.h"
#include "core/widgets/pull_to_refresh_area.h"
#include "core/widgets/snackbar.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/screens/new_conversation_flows.h"
#include "features/messages/widgets/conversation_list.h"
#include "features/messages/widgets/floating_button.h"
#include "features/settings/providers/settings_provider.h"

#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

MessagesScreen::MessagesScreen(bool openSupportTicket, QWidget *parent)
    : QWidget(parent),
      m_chat(chatProvider()),
      m_openSupportTicket(openSupportTicket),
      m_header(new AppBar),
      m_supportButton(m_header->addAction(QStringLiteral("support_agent"), QString())),
      m_reconnecting(new ReconnectingBar),
      m_stack(new QStackedLayout),
      m_progress(new CircularProgress),
      m_emptyArea(new PullToRefreshArea),
      m_empty(new EmptyState(QStringLiteral("forum"), QString())),
      m_list(new QListView),
      m_model(new ConversationListModel(this)),
      m_pencil(new FloatingButton(QStringLiteral("edit"), QString(), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    m_reconnecting->hide();
    outer->addWidget(m_reconnecting);
    auto *body = new PageBackground;
    body->setLayout(m_stack);
    outer->addWidget(body, 1);

    auto *progressPage = new QWidget;
    auto *progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    m_stack->addWidget(progressPage);

    // The empty state: 120 px down, the forum icon, the texts; pulling reloads.
    auto *emptyPage = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setContentsMargins(16, 120, 16, 16);
    emptyLayout->addWidget(m_empty, 0, Qt::AlignTop | Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_emptyArea->setWidget(emptyPage);
    m_emptyArea->setWidgetResizable(true);
    m_emptyArea->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_emptyArea);

    m_list->setModel(m_model);
    m_list->setItemDelegate(new ConversationRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setSpacing(0);
    connect(m_list, &QListView::clicked, this, &MessagesScreen::openRow);
    connect(m_list, &QListView::activated, this, &MessagesScreen::openRow);
    m_list->viewport()->installEventFilter(this);
    m_stack->addWidget(m_list);

    m_pencil->raise();
    connect(m_pencil, &QAbstractButton::clicked, this,
            [this] { startDetached(newDirectMessage(), this, QStringLiteral("New direct message")); });
    connect(m_supportButton, &QAbstractButton::clicked, this,
            [this] { startDetached(newSupportTicket(), this, QStringLiteral("New support ticket")); });
    connect(m_emptyArea, &PullToRefreshArea::refreshRequested, this, [this] {
        if (m_chat)
            startDetached(m_chat->loadConversations(), this, QStringLiteral("Reloading conversations"));
    });
    setTabOrder(m_supportButton, m_list);
    setTabOrder(m_list, m_pencil);

    if (m_chat)
        connect(m_chat, &Notifier::changed, this, &MessagesScreen::scheduleSync);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, &MessagesScreen::retranslate);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    retranslate();
    sync();
}

MessagesScreen::~MessagesScreen() = default;

void MessagesScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setTitle(texts.get(u"messages_title"));
    m_supportButton->setToolTip(texts.get(u"support_ticket"));
    m_supportButton->setAccessibleName(texts.get(u"support_ticket"));
    m_pencil->setToolTipText(texts.get(u"new_message"));
    m_empty->setText(texts.get(u"no_conversations"));
    m_empty->setExplanation(texts.get(u"start_conversation_hint"));
    m_reconnecting->setText(texts.get(u"chat_reconnecting"));
    m_list->setAccessibleName(texts.get(u"messages_title"));
}

void MessagesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placePencil();
    if (m_appeared)
        return;
    m_appeared = true;
    // After the first frame: connect, load, and the ticket dialog when asked for.
    QTimer::singleShot(0, this, [this] {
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

bool MessagesScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Pulling down past the top of the list (wheel or trackpad upwards while at the top) reloads.
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel && m_chat) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int dy = wheel->pixelDelta().y() != 0 ? wheel->pixelDelta().y() * 3 : wheel->angleDelta().y();
        if (m_list->verticalScrollBar()->value() == 0 && dy > 0) {
            m_pull += dy;
            if (m_pull >= PullToRefreshArea::wheelThreshold) {
                m_pull = 0;
                startDetached(m_chat->loadConversations(), this, QStringLiteral("Reloading conversations"));
            }
        } else {
            m_pull = 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MessagesScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && m_chat) {
        startDetached(m_chat->loadConversations(), this, QStringLiteral("Reloading conversations"));
        return;
    }
    QWidget::keyPressEvent(event);
}

void MessagesScreen::placePencil()
{
    const int margin = 16;
    const QSize s = m_pencil->size();
    const int x = isRightToLeft() ? margin : width() - s.width() - margin;
    m_pencil->move(x, height() - s.height() - margin);
    m_pencil->raise();
}

void MessagesScreen::scheduleSync()
{
    // Bursts of channel events notify many times in a row: one update per turn of the loop.
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_syncQueued = false;
        sync();
    });
}

void MessagesScreen::sync()
{
    if (!m_chat) {
        m_stack->setCurrentIndex(1);
        return;
    }
    if (m_chat->conversationsRevision() != m_shownRevision) {
        m_shownRevision = m_chat->conversationsRevision();
        const int scroll = m_list->verticalScrollBar()->value();
        const QModelIndex current = m_list->currentIndex();
        const int currentRow = current.isValid() ? current.row() : -1;
        m_model->setConversations(m_chat->conversations());
        m_list->verticalScrollBar()->setValue(scroll);
        if (currentRow >= 0 && currentRow < m_model->rowCount())
            m_list->setCurrentIndex(m_model->index(currentRow));
    }
    m_emptyArea->setRefreshing(false);
    const bool empty = m_chat->conversations().isEmpty();
    if (empty && m_chat->isLoading())
        m_stack->setCurrentIndex(0);
    else if (empty)
        m_stack->setCurrentIndex(1);
    else
        m_stack->setCurrentIndex(2);
    m_reconnecting->setVisible(m_chat->isChannelDown());
}

void MessagesScreen::openRow(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const vjson::Object &summary = m_model->at(index.row());
    const auto it = summary.find("conversation_id");
    // Only a JSON integer identifies a conversation that can be opened.
    const std::optional<qint64> id = it == summary.end() ? std::nullopt : chat::strictInteger(&it->value());
    if (!id)
        return;
    startDetached(openConversation(*id), this, QStringLiteral("Opening a conversation"));
}

QCoro::Task<void> MessagesScreen::openConversation(qint64 id)
{
    Router *router = provider<Router>();
    if (!router)
        co_return;
    QPointer<MessagesScreen> guard(this);
    co_await router->push(routes::conversation(id));
    // Unread counts have changed while the conversation was open.
    if (guard && guard->m_chat)
        startDetached(guard->m_chat->loadConversations(), guard, QStringLiteral("Reloading conversations"));
}

QCoro::Task<void> MessagesScreen::newDirectMessage()
{
    if (!m_chat)
        co_return;
    QPointer<MessagesScreen> guard(this);
    const std::optional<qint64> id = co_await message_flows::directMessage(this, m_chat);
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
