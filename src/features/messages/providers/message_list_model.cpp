#include "features/messages/providers/message_list_model.h"

MessageListModel::MessageListModel(QObject *parent) : PagedListModelBase(PageDirection::Prepend, parent) {}

int MessageListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const chat::ChatMessage &m = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return m.key;
    case Qt::DisplayRole:
        return m.body();
    case Qt::AccessibleTextRole: {
        QString body = m.body();
        if (body.size() > 2000) // a screen reader reads the start; the rest is on screen
            body = body.left(2000) + QChar(0x2026);
        const QString time = m.timeText();
        QString text = m.notice ? body : m.senderName + QStringLiteral(": ") + body;
        for (const chat::Attachment &a : m.attachments)
            text += QStringLiteral(", ") + a.originalName;
        if (!time.isEmpty())
            text += QStringLiteral(", ") + time;
        return text;
    }
    default:
        return {};
    }
}

int MessageListModel::insertAt(int row, QList<chat::ChatMessage> &messages)
{
    const int n = int(messages.size());
    if (n == 0)
        return 0;
    beginInsertRows({}, row, row + n - 1);
    if (row == m_rows.size()) {
        m_rows.append(std::move(messages));
    } else if (row == 0 && !m_rows.isEmpty()) {
        messages.append(std::move(m_rows));
        m_rows = std::move(messages);
    } else {
        m_rows.insert(row, n, chat::ChatMessage());
        for (int i = 0; i < n; ++i)
            m_rows[row + i] = std::move(messages[i]);
    }
    endInsertRows();
    // The message below the new ones has a new previous message: whether it shows its sender's
    // name may have changed.
    const int next = row + n;
    if (next < m_rows.size())
        Q_EMIT dataChanged(index(next), index(next));
    return n;
}

bool MessageListModel::append(chat::ChatMessage message)
{
    if (m_keySet.contains(message.key))
        return false;
    m_keySet.insert(message.key);
    QList<chat::ChatMessage> one;
    one.append(std::move(message));
    insertAt(int(m_rows.size()), one);
    return true;
}

int MessageListModel::prepend(QList<chat::ChatMessage> older)
{
    QList<chat::ChatMessage> fresh;
    fresh.reserve(older.size());
    for (chat::ChatMessage &m : older) {
        if (m_keySet.contains(m.key))
            continue;
        m_keySet.insert(m.key);
        fresh.append(std::move(m));
    }
    return insertAt(0, fresh);
}

int MessageListModel::merge(QList<chat::ChatMessage> page)
{
    // Walk the page from its newest end: each run of unknown messages is inserted just above the
    // known message that followed it (searched from the end, where a catch-up page lands).
    int added = 0;
    int anchor = int(m_rows.size()); // where the current run goes
    QList<chat::ChatMessage> run;
    QSet<QString> runKeys;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        std::reverse(run.begin(), run.end());
        added += insertAt(anchor, run);
        run.clear();
        runKeys.clear();
    };
    for (qsizetype i = page.size() - 1; i >= 0; --i) {
        const QString key = page[i].key;
        if (m_keySet.contains(key)) {
            if (runKeys.contains(key))
                continue; // twice in one page
            flush();
            for (qsizetype row = m_rows.size() - 1; row >= 0; --row)
                if (m_rows.at(row).key == key) {
                    anchor = int(row);
                    break;
                }
            continue;
        }
        m_keySet.insert(key);
        runKeys.insert(key);
        run.append(std::move(page[i]));
    }
    // Messages older than every known one in the page go above the oldest known one met.
    flush();
    return added;
}

void MessageListModel::replace(QList<chat::ChatMessage> rows)
{
    beginResetModel();
    m_rows.clear();
    m_keySet.clear();
    m_rows.reserve(rows.size());
    for (chat::ChatMessage &m : rows) {
        if (m_keySet.contains(m.key))
            continue;
        m_keySet.insert(m.key);
        m_rows.append(std::move(m));
    }
    endResetModel();
}

void MessageListModel::setOlderPager(std::function<bool()> canFetch, std::function<void()> fetch)
{
    m_canFetchOlder = std::move(canFetch);
    m_fetchOlder = std::move(fetch);
}

bool MessageListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_canFetchOlder && m_canFetchOlder();
}

void MessageListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent) && m_fetchOlder)
        m_fetchOlder();
}

void MessageListModel::refreshRows(const QSet<QString> &keys)
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (keys.contains(m_rows.at(row).key))
            Q_EMIT dataChanged(index(row), index(row));
}

QCoro::Task<void> MessageListModel::runFetch()
{
    // Paging goes through the chat state (fetchMore above), never through the base's runner.
    co_return;
}
