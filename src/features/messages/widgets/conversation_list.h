#pragma once
// The delegate that paints one row of the conversation list (ConversationListModel): avatar by type
// with a presence dot, title in bold while unread, the ticket's status chip, the last message, the
// unread badge. Rows are painted, never widgets.
#include "core/widgets/list/painted_row_delegate.h"

class ConversationRowDelegate : public FixedHeightRowDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 72;

    explicit ConversationRowDelegate(QObject *parent = nullptr) : FixedHeightRowDelegate(kRowHeight, parent) {}

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const RowLayout &layout) const override;
};
