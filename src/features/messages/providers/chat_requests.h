#pragma once
// The messaging feature's requests as values (tested line by line without a server) and the
// readers of their answers, which turn the server's objects into records once.
#include "core/services/api_request.h"
#include "features/messages/providers/chat_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace chat_requests {

// Messages come in pages of this many.
inline constexpr int kPageSize = 50;

ApiRequest conversations();
ApiRequest conversation(qint64 id);
// The newest page of messages, or the page older than the message `before` (its id as text).
ApiRequest messages(qint64 id, std::optional<QString> before = std::nullopt);
ApiRequest markRead(qint64 id, const vjson::Value &messageId);
ApiRequest send(qint64 id, const QString &text);
ApiRequest upload(qint64 id, QStringList paths);
ApiRequest contacts();
ApiRequest startDirect(const QString &targetKind, qint64 targetId);
// `message` goes only when it is not empty.
ApiRequest supportTicket(const QString &subject, const QString &message);

} // namespace chat_requests

namespace chat_answers {

// The list answer's conversations. No "conversations" (absent or null) is an empty list; any other
// value under it, an answer that is not an object, or an element that is not an object is a fault
// of the server and throws, so the list shown is kept.
QList<chat::Conversation> conversations(const vjson::Value &body);
// The detail answer's `conversation`; missing is an empty detail.
chat::ConversationDetail detail(const vjson::Value &body);
// A page answer's `messages`, oldest first; missing is an empty page.
QList<chat::ChatMessage> messages(const vjson::Value &body);
// The message a send or an upload answered with, if the answer holds one.
std::optional<chat::ChatMessage> sentMessage(const vjson::Value &body);
QList<chat::Contact> contacts(const vjson::Value &body);
// `conversation.conversation_id` of a creation's answer, parsed as a decimal integer.
std::optional<qint64> createdConversation(const vjson::Value &body);

} // namespace chat_answers
