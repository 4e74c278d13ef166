#pragma once
// The user's conversations as a list model, keyed by conversation id. A reload changes the rows by
// key (insert, remove, move, dataChanged per row), never by a reset, so the selection, the current
// row and the scroll position stay with their conversations; events change one row at a time.
#include "core/list/paged_list_model.h"
#include "features/messages/providers/chat_records.h"

#include <QList>

class ConversationListModel : public PagedListModel<chat::Conversation> {
public:
    explicit ConversationListModel(QObject *parent = nullptr);

    // Makes the rows the server's list, in its order. Conversations without an id (they cannot be
    // opened, but are shown) get keys of their own by their place among such rows.
    void setConversations(QList<chat::Conversation> conversations);
    // The row of the conversation with this id, or -1.
    int rowOf(qint64 id) const { return indexOfKey(QString::number(id)); }

protected:
    QString keyOf(const chat::Conversation &c) const override { return c.key; }
    // DisplayRole: the title; AccessibleTextRole: title, ticket status, presence, unread count, last
    // message.
    QVariant rowData(const chat::Conversation &c, int role) const override;
};
