#pragma once
// The messaging feature's records, read once from the server's objects when an answer or an event
// arrives: screens, widgets and delegates draw from these and never look at JSON keys. Each
// fromJson() applies the defaults of the rules in chat_rules.h (a missing title is "Conversation",
// a count that is not a number is 0, ...). Only a value that is not an object where a record must
// be fails: fromJson() throws vjson::JsonError, so the load it belongs to fails and the data shown
// stays.
#include "core/json/json.h"
#include "features/messages/providers/chat_rules.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace chat {

// One row of the conversation list.
struct Conversation {
    // `conversation_id` when it is a JSON integer: only such a conversation can be opened.
    std::optional<qint64> id;
    // The row's key in the list: the id as text; rows without an id get one from the store.
    QString key;
    std::optional<QString> title; // none: shown as "Conversation" in the current language
    QString subtitle; // the last message's body, "[type]" without one, empty without a last message
    int unread = 0;
    ConversationKind kind = ConversationKind::direct;
    bool otherOnline = false;
    std::optional<QString> ticketStatus;

    QString displayTitle() const;
    static Conversation fromJson(const vjson::Value &value);
    bool operator==(const Conversation &) const = default;
};

// A participant of the open conversation other than the user.
struct Participant {
    std::optional<QString> kind; // the JSON text of `kind` (so "5" and 5 stay apart); none when missing
    QString id; // `id` as text
    bool operator==(const Participant &) const = default;
};

// The open conversation's details.
struct ConversationDetail {
    std::optional<QString> title;
    struct Ticket {
        QString number;
        QString status;
        bool operator==(const Ticket &) const = default;
    };
    std::optional<Ticket> ticket;
    QList<Participant> others;

    QString displayTitle() const;
    // "Ticket 1042 · open" for a support ticket.
    std::optional<QString> ticketLine() const;
    // Missing or null: an empty detail. Anything but an object throws.
    static ConversationDetail fromJson(const vjson::Value *value);
    bool operator==(const ConversationDetail &) const = default;
};

struct ChatMessage {
    // The identity for the merge rule (chat::messageKey).
    QString key;
    // `message_id` as sent (null when missing): the read mark sends it back unchanged.
    vjson::Value id;
    bool notice = false; // a system notice
    std::optional<QString> senderKind; // the JSON text of `sender.kind`
    QString senderId; // `sender.id` as text
    QString senderName;
    // `body` as UTF-8 (its text form when it is not a text); empty when missing. Turned into text
    // only when shown: a long history is not decoded up front.
    QByteArray bodyUtf8;
    // `created_at` as sent when it is a text; read as a time only when shown (a long history is
    // not parsed up front).
    QString createdAt;
    QList<Attachment> attachments;

    // `message_id` as text (the "before" cursor of older pages); empty when missing.
    QString idText() const { return textOf(&id); }
    bool hasId() const { return !id.is_null(); }
    QString body() const { return QString::fromUtf8(bodyUtf8); }
    void setBody(const QString &text) { bodyUtf8 = text.toUtf8(); }
    // Local time; invalid when missing or unparsable.
    QDateTime time() const { return messageTimeOf(createdAt); }
    // "HH:mm" in local time; empty when the time is unknown.
    QString timeText() const;
    // The user's own message: not a notice, and no participant in `others` has the sender's kind
    // and id. Without participants every message that is not a notice is mine.
    bool isMine(const QList<Participant> &others) const;
    // Shown on messages that are not mine and start a run of one sender.
    bool showsSenderName(const ChatMessage *previous, bool mine) const;

    static ChatMessage fromJson(const vjson::Object &object);
    // A list of messages (`messages` of an answer): missing or null is empty; anything but a list of
    // objects throws.
    static QList<ChatMessage> listFromJson(const vjson::Value *value);
};

struct Contact {
    QString title;
    QString initial;
    QString role;
    QString kind; // the `targetKind` of a direct conversation
    std::optional<qint64> id;
    bool online = false;

    // "kind:id" ("kind:" without a usable id).
    QString key() const;
    static Contact fromJson(const vjson::Object &object);
    // The contacts of a `contacts` value, grouped or not (chat::contactList), as records.
    static QList<Contact> listFromJson(const vjson::Value &contacts);
    bool operator==(const Contact &) const = default;
};

} // namespace chat
