#include "features/messages/widgets/unread_follower.h"

#include "core/localization/app_localizations.h"
#include "core/platform/desktop_notifier.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/adaptive_scaffold.h"
#include "core/widgets/kit_paint.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/chat_rules.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstring>

namespace messages_badge {

namespace {

// The tray icon of the process, made when first needed (never on a desktop without a tray).
QSystemTrayIcon *trayIcon()
{
    static QPointer<QSystemTrayIcon> tray;
    if (!tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray = new QSystemTrayIcon(qApp);
        tray->setToolTip(QStringLiteral("Velmora"));
        tray->show();
    }
    return tray;
}

// Notices of one conversation share a key, so a newer one replaces the older on the desktop.
constexpr char kNoticePrefix[] = "conversation:";
QString noticeKey(qint64 conversationId) { return QLatin1String(kNoticePrefix) + QString::number(conversationId); }

// A notice was clicked: the window comes forward on that conversation.
void openConversation(AdaptiveScaffold *shell, qint64 conversationId)
{
    if (QWidget *w = shell->window()) {
        w->showNormal();
        w->raise();
        w->activateWindow();
    }
    if (Router *router = provider<Router>())
        startDetached(router->push(routes::conversation(conversationId)), router,
                      QStringLiteral("Opening a conversation"));
}

QIcon trayImage(int unread)
{
    QPixmap pix = MaterialIcon::pixmap(QStringLiteral("chat_bubble"), MaterialIcon::Style::Filled, 32,
                                       AppTheme::current().palette.primary, 2.0);
    if (unread > 0) {
        QPainter p(&pix);
        KitPaint::countBadge(p, QPointF(22, 10), unread);
    }
    return QIcon(pix);
}

} // namespace

void follow(AdaptiveScaffold *shell, const QString &messagesRoute)
{
    ChatProvider *chat = provider<ChatProvider>();
    if (!shell || !chat)
        return;
    QPointer<ChatProvider> guard(chat);
    const auto update = [shell, guard, messagesRoute] {
        if (!guard)
            return;
        const int unread = guard->totalUnread();
        shell->setBadge(messagesRoute, unread);
        if (QSystemTrayIcon *tray = trayIcon()) {
            tray->setIcon(trayImage(unread));
            tray->setToolTip(unread > 0 ? QStringLiteral("Velmora (%1)").arg(unread) : QStringLiteral("Velmora"));
        }
    };
    QObject::connect(chat, &ChatProvider::unreadChanged, shell, update);
    // The tray outlives the user: at sign-out it forgets the user's count.
    if (SessionScope *session = SessionScope::current())
        QObject::connect(session, &SessionScope::ended, chat, [] {
            if (QSystemTrayIcon *tray = trayIcon()) {
                tray->setIcon(trayImage(0));
                tray->setToolTip(QStringLiteral("Velmora"));
            }
        });
    QObject::connect(
        chat, &ChatProvider::messageArrived, shell,
        [shell](qint64 conversationId, const chat::ChatMessage &message, bool active) {
            QWidget *window = shell->window();
            if (active || !window || (window->isActiveWindow() && !window->isMinimized()) || message.notice)
                return;
            QString line = message.body().section(QLatin1Char('\n'), 0, 0);
            if (line.size() > 120)
                line = line.left(120) + QChar(0x2026);
            const QString title
                = AppLocalizations::current().format(u"chat_new_message_from", {{u"name", message.senderName}});
            // The desktop's notification service first: one notice per conversation.
            if (DesktopNotifier *notifier = DesktopNotifier::instance())
                if (notifier->notify({noticeKey(conversationId), title, line}))
                    return;
            QSystemTrayIcon *tray = trayIcon();
            if (!tray || !QSystemTrayIcon::supportsMessages())
                return;
            tray->showMessage(title, line, QSystemTrayIcon::Information, 6000);
            // Clicking the notice opens that conversation (the last notice wins).
            QObject::disconnect(tray, &QSystemTrayIcon::messageClicked, nullptr, nullptr);
            QObject::connect(tray, &QSystemTrayIcon::messageClicked, shell,
                             [shell, conversationId] { openConversation(shell, conversationId); });
        });
    if (DesktopNotifier *notifier = DesktopNotifier::instance())
        QObject::connect(notifier, &DesktopNotifier::activated, shell, [shell](const QString &key) {
            if (key.startsWith(QLatin1String(kNoticePrefix)))
                openConversation(shell, key.mid(qsizetype(std::strlen(kNoticePrefix))).toLongLong());
        });
    update();
    startDetached(chat->loadConversations(), shell, QStringLiteral("Loading conversations"));
}

} // namespace messages_badge
