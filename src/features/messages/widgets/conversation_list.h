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
    // The whole list comes from the chat state; the model never pages.
    QCoro::Task<Page> fetchPage() override;
};

class ConversationRowDelegate : public PaintedRowDelegate {
    Q_OBJECT
public:
    using PaintedRowDelegate::PaintedRowDelegate;

    static constexpr int kRowHeight = 72;

protected:
    std::unique_ptr<RowLayout> layoutRow(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const RowLayout &layout) const override;
};
