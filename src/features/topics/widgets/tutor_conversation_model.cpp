/*
 * Serves stored messages to a view and adds one extra row at the end while typing is on. That row
 * is never stored: rowCount counts it and data answers for it from constants. append and setTyping
 * change the state between the begin and end calls, so attached views stay in step with the rows.
 */
#include "features/topics/widgets/tutor_conversation_model.h"

int TutorConversationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size()) + (m_typing ? 1 : 0);
}

QVariant TutorConversationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool typing = index.row() == m_messages.size();
    if (typing) {
        switch (role) {
        case RowKeyRole:
            return QStringLiteral("typing");
        case IsTypingRole:
            return true;
        case IsUserRole:
        case IsCopyableRole:
            return false;
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QStringLiteral("…");
        default:
            return {};
        }
    }
    const TutorMessage &m = m_messages.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m.text;
    case RowKeyRole:
        return QStringLiteral("m%1").arg(m.id);
    case IsUserRole:
        return m.isUser;
    case IsTypingRole:
        return false;
    case IsCopyableRole:
        return m.copyable;
    default:
        return {};
    }
}

void TutorConversationModel::append(QString text, bool isUser, bool copyable)
{
    // While typing is on this is the typing row's own number: with 3 messages the new one takes
    // row 3 and the dots move to row 4, still last.
    const int row = int(m_messages.size());
    beginInsertRows({}, row, row);
    m_messages.append({m_nextId++, std::move(text), isUser, copyable});
    endInsertRows();
}

void TutorConversationModel::setTyping(bool typing)
{
    // A repeated call must not announce a row that is already there or already gone.
    if (typing == m_typing)
        return;
    const int row = int(m_messages.size());
    if (typing) {
        beginInsertRows({}, row, row);
        m_typing = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_typing = false;
        endRemoveRows();
    }
}
