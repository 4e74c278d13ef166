/*
 * Keeps the tutor's messages and its typing indicator in one list of keyed rows that grows at the
 * end. The m_typing flag says whether the last row is the indicator, and append, setTyping and
 * messages all rely on it, so rows and flag must change together.
 */
#include "features/tutor/widgets/tutor_conversation_model.h"

#include <QCoroTask>

namespace {

const QString &typingKey()
{
    static const QString key = QStringLiteral("typing");
    return key;
}

TutorMessage typingRow()
{
    TutorMessage row;
    row.typing = true;
    return row;
}

} // namespace

TutorConversationModel::TutorConversationModel(QObject *parent) : PagedListModel(PageDirection::Append, parent)
{
    setHasMorePages(false);
}

QList<TutorMessage> TutorConversationModel::messages() const
{
    // With three messages and the indicator, four rows are held and the first three returned.
    return m_typing ? rows().first(rows().size() - 1) : rows();
}

void TutorConversationModel::append(QString text, bool isUser, bool copyable)
{
    TutorMessage message{m_nextId++, std::move(text), isUser, copyable, false};
    if (!m_typing) {
        appendRows({std::move(message)});
        return;
    }
    // The typing row stays last: the rows kept at both ends are matched by key, so this inserts
    // just the one row above it.
    QList<TutorMessage> next = rows();
    // Rows m1, m2, typing have size 3, so the message goes in at 2 and typing moves to 3.
    next.insert(next.size() - 1, std::move(message));
    replaceRows(std::move(next), false);
}

void TutorConversationModel::setTyping(bool typing)
{
    if (typing == m_typing)
        return;
    if (typing) {
        m_typing = true;
        appendRows({typingRow()});
    } else {
        removeRowByKey(typingKey());
        m_typing = false;
    }
}

QString TutorConversationModel::keyOf(const TutorMessage &row) const
{
    // The typing row's id stays 0 and is not used; the "m" prefix keeps message keys apart from
    // its fixed key.
    return row.typing ? typingKey() : QStringLiteral("m%1").arg(row.id);
}

QVariant TutorConversationModel::rowData(const TutorMessage &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.typing ? QStringLiteral("…") : row.text;
    case IsUserRole:
        return row.isUser;
    case IsTypingRole:
        return row.typing;
    case IsCopyableRole:
        return row.copyable;
    default:
        return {};
    }
}
