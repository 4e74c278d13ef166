#pragma once
// The messages of the open conversation, oldest first, as a list model: the chat state changes it
// and every change goes out as a row range, so a view re-lays out only the rows that changed.
// Messages are records read once from the server's objects, held once, here. The merge rule lives
// here as well: a message whose key (chat::messageKey) is present is never added a second time.
#include "core/list/paged_list_model.h"
#include "features/messages/providers/chat_records.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// A PagedListModelBase paged at the top, so the painted list asks for older messages when the
// reader nears the first row; the chat state decides whether and how to fetch them.
class MessageListModel : public PagedListModelBase {
    Q_OBJECT
public:
    // The row's stable key (QString); the painted list caches each row's layout under it.
    static constexpr int KeyRole = PagedListModelBase::RowKeyRole;

    explicit MessageListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the body; AccessibleTextRole: sender, body and time; KeyRole.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<chat::ChatMessage> &rows() const { return m_rows; }
    const chat::ChatMessage &at(int row) const { return m_rows.at(row); }
    const QString &keyAt(int row) const { return m_rows.at(row).key; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int size() const { return int(m_rows.size()); }
    bool contains(const QString &key) const { return m_keySet.contains(key); }

    // Adds the message at the end unless one with the same key is present; true when added.
    bool append(chat::ChatMessage message);
    // Adds older messages above the first one, in their order, skipping known ones; the count added.
    int prepend(QList<chat::ChatMessage> older);
    // Puts the unknown messages of a page (oldest first) among the known ones: each run of unknown
    // messages goes just before the known message that follows it in the page, or at the end.
    int merge(QList<chat::ChatMessage> page);
    // Makes the rows `rows` (duplicates dropped, first one kept).
    void replace(QList<chat::ChatMessage> rows);
    void clear() { replace({}); }

    // The view asks for older messages through these; the chat state decides.
    void setOlderPager(std::function<bool()> canFetch, std::function<void()> fetch);
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // Tells the views that these rows must be laid out again (a picture that failed to load).
    void refreshRows(const QSet<QString> &keys);

protected:
    QCoro::Task<void> runFetch() override;

private:
    int insertAt(int row, QList<chat::ChatMessage> &messages);

    QList<chat::ChatMessage> m_rows;
    QSet<QString> m_keySet;
    std::function<bool()> m_canFetchOlder;
    std::function<void()> m_fetchOlder;
};
