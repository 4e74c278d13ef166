/*
 * Feeds the conversation list: rows that arrive without a key get one here, the base model syncs
 * the rows, and each is rendered as display text or screen-reader text.
 */
#include "features/messages/providers/conversation_list_model.h"

#include "core/localization/app_localizations.h"

ConversationListModel::ConversationListModel(QObject *parent) : PagedListModel(PageDirection::Append, parent)
{
    setHasMorePages(false);
}

void ConversationListModel::setConversations(QList<chat::Conversation> conversations)
{
    int unnamed = 0;
    // Two keyless rows become "~0" and "~1". The tilde keeps them apart from the decimal ids that
    // rowOf() looks up; the number follows list order, so it can change hands between reloads.
    for (chat::Conversation &c : conversations)
        if (c.key.isEmpty())
            c.key = QStringLiteral("~") + QString::number(unnamed++);
    syncRows(std::move(conversations));
}

QVariant ConversationListModel::rowData(const chat::Conversation &c, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return c.displayTitle();
    case Qt::AccessibleTextRole: {
        QString text = c.displayTitle();
        if (c.ticketStatus)
            text += QStringLiteral(", ") + *c.ticketStatus;
        if (c.otherOnline)
            text += QStringLiteral(", ") + AppLocalizations::current().get(u"online");
        if (c.unread > 0)
            text += QStringLiteral(", ") + AppLocalizations::current().plural(u"unread_count", c.unread);
        if (!c.subtitle.isEmpty())
            text += QStringLiteral(", ") + c.subtitle.left(300);
        return text;
    }
    default:
        return {};
    }
}
