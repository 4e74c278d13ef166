#pragma once
// Keeps a shell's Messages destination showing the number of unread messages, and, while the
// window is not active, announces a new message of another conversation on the desktop (sender
// and first line; clicking it opens the conversation). The tray icon, where the desktop has a
// tray, carries the unread count.
#include <QString>

class AdaptiveScaffold;

namespace messages_badge {
// `messagesRoute` is the shell's Messages destination ("/messages", "/teacher/messages", ...).
// Loads the conversation list once so the count is there before the Messages page is opened.
void follow(AdaptiveScaffold *shell, const QString &messagesRoute);
} // namespace messages_badge
