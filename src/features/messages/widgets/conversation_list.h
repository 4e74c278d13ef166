#pragma once
// The rows of the conversation list: a model over the chat state's summaries and the delegate that
// paints one row (avatar by type with a presence dot, title in bold while unread, the ticket's
// status chip, the last message, the unread badge). Rows are painted, never widgets.
#include "core/json/json.h"
#include "core/list/paged_list_model.h"
#include "core/widgets/list/painted_row_delegate.h"

#include <QList>

// The chat state's summaries, keyed by conversation id: a new list changes only the rows that
// differ, so the selection and the scroll position stay with their conversations.
class ConversationListModel : public PagedListModel<vjson::Object> {
public:
    explicit ConversationListModel(QObject *parent = nullptr);

    void setConversations(const QList<vjson::Object> &conversations);
    // The key of a summary: its conversation id as text ("" when it has none).
    static QString conversationKey(const vjson::Object &summary);

protected:
    QString keyOf(const vjson::Object &summary) const override { return conversationKey(summary); }
    // DisplayRole: the title; AccessibleTextRole: title, unread count, last message.
    QVariant rowData(const vjson::Object &summary, int role) const override;
};

class ConversationRowDelegate : public FixedHeightRowDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 72;

    explicit ConversationRowDelegate(QObject *parent = nullptr) : FixedHeightRowDelegate(kRowHeight, parent) {}

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const RowLayout &layout) const override;
};
