#pragma once
// The rows of the conversation list: a model over the chat state's summaries and the delegate that
// paints one row (avatar by type with a presence dot, title in bold while unread, the ticket's
// status chip, the last message, the unread badge). Rows are painted, never widgets.
#include "core/json/json.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class ConversationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the title; AccessibleTextRole: title, unread count, last message.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setConversations(const QList<vjson::Object> &conversations);
    const vjson::Object &at(int row) const { return m_rows.at(row); }

private:
    QList<vjson::Object> m_rows;
};

class ConversationRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeight = 72;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
