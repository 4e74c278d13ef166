#pragma once
// How the messaging feature reads the server's conversation, message and contact objects. They are
// kept as the server sent them (decoded JSON objects); these functions are the one place that
// knows which keys mean what, and each accepts any shape without throwing: a value of the wrong
// type counts as missing.
#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QDateTime;

namespace chat {

// A JSON value "turned into text" (its text form); empty for a missing or null value.
QString textOf(const vjson::Value *value);
// The value's text form parsed as a decimal integer (optional sign); nullopt when missing or
// unparsable, so the integer 12 and the text "12" both give 12, the float 12.0 and "x" nothing.
std::optional<qint64> integerOf(const vjson::Value *value);
// The value when it is an object, else nullptr.
const vjson::Object *objectAt(const vjson::Object &object, std::string_view key);
const vjson::Object *objectAt(const vjson::Value *value);
// The value when it is a JSON integer (the only identifiers that can be opened or sent).
std::optional<qint64> strictInteger(const vjson::Value *value);

// ---- conversation summaries (the list) ----

// "Conversation" when the summary has no title.
QString conversationTitle(const vjson::Object &summary);
// The last message's body; "[type]" when it has no body; empty without a last message.
QString conversationSubtitle(const vjson::Object &summary);
// `unread_count` parsed as a decimal integer; 0 when missing or unparsable.
int unreadCount(const vjson::Object &summary);
enum class ConversationKind { direct, classGroup, support };
ConversationKind conversationKind(const vjson::Object &summary);
// `other.presence.status` is "online".
bool isOtherOnline(const vjson::Object &summary);
// The ticket's status text when the summary has a ticket object.
std::optional<QString> ticketStatus(const vjson::Object &summary);

// ---- conversation details (the open conversation) ----

// "Ticket 1042 · open" when the detail has a ticket object.
std::optional<QString> ticketLine(const vjson::Object &detail);
// "A, B typing…"; empty when nobody types.
QString typingLine(const QStringList &names);
// The composer's text once the message that held `sent` (the composer's text when send was pressed)
// has gone out: `sent` leaves the front of `now` with the blank space after it; text that no longer
// starts with `sent` was rewritten meanwhile and stays whole.
QString composerAfterSend(const QString &now, const QString &sent);

// ---- messages ----

// The identity of a message for the merge rule: equal keys mean the same message. An integer id
// gives its digits; any other present id its JSON text, so "5" (text) and 5 stay apart; a message
// without an id gets a key no other message has.
QString messageKey(const vjson::Object &message);
bool isSystemNotice(const vjson::Object &message);
// The user's own message: not a notice, and no participant in `others` has the sender's kind and
// id (compared as text). Without a usable `others` list every message that is not a notice is mine.
bool isMine(const vjson::Object &message, const vjson::Array *others);
// The sender's name is shown on messages that are not mine and start a run: no previous message,
// or one whose `sender.id` (as text) differs.
bool showsSenderName(const vjson::Object &message, const vjson::Object *previous, bool mine);
QString senderName(const vjson::Object &message);
// `created_at` read as an ISO 8601 date-time (without a zone: local time) in local time; invalid
// when missing or unparsable.
QDateTime messageTime(const vjson::Object &message);
// The same reading of a `created_at` text.
QDateTime messageTimeOf(QString text);
// The local time as "HH:mm"; empty when missing or unparsable.
QString messageTimeText(const vjson::Object &message);
// The conversation identifier of a message event: the message's `conversation_id`, else the
// event's `conversationId`, parsed as a decimal integer.
std::optional<qint64> eventConversationId(const vjson::Object &message, const vjson::Object *event);

struct Attachment {
    bool isImage = false;
    QString url; // the server-relative path as sent
    QString originalName; // "file" when missing
    bool operator==(const Attachment &) const = default;
};
QList<Attachment> attachmentsOf(const vjson::Object &message);
// The address of an attachment's picture: the server origin followed by the attachment's path.
// Empty unless the path begins with a single "/" and the result stays on the origin, so an absolute
// address or "//elsewhere" never makes the client fetch from another host.
QString attachmentAddress(const QString &origin, const QString &url);

// ---- contacts ----

// The contacts of a `contacts` value: a list as it comes (its objects), or groups in the order
// classmates, teachers, students, each element's own `role` kept, else the group's role.
QList<vjson::Object> contactList(const vjson::Value &contacts);
// "First Last" trimmed; else `name`, else `username`, else "User".
QString contactTitle(const vjson::Object &contact);
// The first character of `first_name`, else of `name`, upper case; "?" when both are missing. A
// present but empty text also gives "?".
QString contactInitial(const vjson::Object &contact);
QString contactRole(const vjson::Object &contact);
bool isContactOnline(const vjson::Object &contact);
// `kind`, else `user_kind`, else "edu".
QString contactKind(const vjson::Object &contact);
// `id`, else `user_id`, parsed as a decimal integer.
std::optional<qint64> contactId(const vjson::Object &contact);

} // namespace chat
