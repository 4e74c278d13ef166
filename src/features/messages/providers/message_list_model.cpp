#include "features/messages/providers/message_list_model.h"

#include "features/messages/providers/chat_rules.h"

MessageListModel::MessageListModel(QObject *parent) : PagedListModelBase(PageDirection::Prepend, parent) {}

int MessageListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const vjson::Object &m = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return m_keys.at(index.row());
    case Qt::DisplayRole: {
        const auto it = m.find("body");
        return it == m.end() ? QString() : chat::textOf(&it->value());
    }
    case Qt::AccessibleTextRole: {
        const auto it = m.find("body");
        QString body = it == m.end() ? QString() : chat::textOf(&it->value());
        if (body.size() > 2000) // a screen reader reads the start; the rest is on screen
            body = body.left(2000) + QChar(0x2026);
        const QString time = chat::messageTimeText(m);
        QString text = chat::isSystemNotice(m) ? body : chat::senderName(m) + QStringLiteral(": ") + body;
        for (const chat::Attachment &a : chat::attachmentsOf(m))
            text += QStringLiteral(", ") + a.originalName;
        if (!time.isEmpty())
            text += QStringLiteral(", ") + time;
        return text;
    }
    default:
        return {};
    }
}

int MessageListModel::insertAt(int row, QList<vjson::Object> &messages, QList<QString> &keys)
{
    const int n = int(messages.size());
    if (n == 0)
        return 0;
    beginInsertRows({}, row, row + n - 1);
    if (row == m_rows.size()) {
        m_rows.append(std::move(messages));
        m_keys.append(std::move(keys));
    } else if (row == 0 && !m_rows.isEmpty()) {
        messages.append(std::move(m_rows));
        keys.append(std::move(m_keys));
        m_rows = std::move(messages);
        m_keys = std::move(keys);
    } else {
        m_rows.insert(row, n, vjson::Object());
        m_keys.insert(row, n, QString());
        for (int i = 0; i < n; ++i) {
            m_rows[row + i] = std::move(messages[i]);
            m_keys[row + i] = std::move(keys[i]);
        }
    }
    endInsertRows();
    // The message below the new ones has a new previous message: whether it shows its sender's
    // name may have changed.
    const int next = row + n;
    if (next < m_rows.size())
        Q_EMIT dataChanged(index(next), index(next));
    return n;
}

bool MessageListModel::append(vjson::Object message)
{
    QString key = chat::messageKey(message);
    if (m_keySet.contains(key))
        return false;
    m_keySet.insert(key);
    QList<vjson::Object> one;
    one.append(std::move(message));
    QList<QString> keys{std::move(key)};
    insertAt(int(m_rows.size()), one, keys);
    return true;
}

int MessageListModel::prepend(QList<vjson::Object> older)
{
    QList<vjson::Object> fresh;
    QList<QString> keys;
    fresh.reserve(older.size());
    keys.reserve(older.size());
    for (vjson::Object &m : older) {
        QString key = chat::messageKey(m);
        if (m_keySet.contains(key))
            continue;
        m_keySet.insert(key);
        keys.append(std::move(key));
        fresh.append(std::move(m));
    }
    return insertAt(0, fresh, keys);
}

int MessageListModel::merge(QList<vjson::Object> page)
{
    // Walk the page from its newest end: each run of unknown messages is inserted just above the
    // known message that followed it (searched from the end, where a catch-up page lands).
    int added = 0;
    int anchor = int(m_rows.size()); // where the current run goes
    QList<vjson::Object> run;
    QList<QString> runKeys;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        std::reverse(run.begin(), run.end());
        std::reverse(runKeys.begin(), runKeys.end());
        added += insertAt(anchor, run, runKeys);
        run.clear();
        runKeys.clear();
    };
    for (qsizetype i = page.size() - 1; i >= 0; --i) {
        QString key = chat::messageKey(page[i]);
        if (m_keySet.contains(key)) {
            if (runKeys.contains(key))
                continue; // twice in one page
            flush();
            const qsizetype row = m_keys.lastIndexOf(key);
            anchor = int(row);
            continue;
        }
        m_keySet.insert(key);
        runKeys.append(std::move(key));
        run.append(std::move(page[i]));
    }
    // Messages older than every known one in the page go above the oldest known one met.
    flush();
    return added;
}

void MessageListModel::replace(QList<vjson::Object> rows)
{
    beginResetModel();
    m_rows.clear();
    m_keys.clear();
    m_keySet.clear();
    m_rows.reserve(rows.size());
    m_keys.reserve(rows.size());
    for (vjson::Object &m : rows) {
        QString key = chat::messageKey(m);
        if (m_keySet.contains(key))
            continue;
        m_keySet.insert(key);
        m_keys.append(std::move(key));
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
    for (int row = 0; row < m_keys.size(); ++row)
        if (keys.contains(m_keys.at(row)))
            Q_EMIT dataChanged(index(row), index(row));
}

QCoro::Task<void> MessageListModel::runFetch()
{
    // Paging goes through the chat state (fetchMore above), never through the base's runner.
    co_return;
}
