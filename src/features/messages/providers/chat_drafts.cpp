/*
 * Keeps one non-empty text per conversation and signals each change, with export and merge of the
 * whole set.
 */
#include "features/messages/providers/chat_drafts.h"

void ChatDrafts::setDraft(qint64 conversationId, const QString &text)
{
    // A missing draft compares equal to an empty text, so clearing a conversation without a draft
    // emits nothing.
    if (m_drafts.value(conversationId) == text)
        return;
    if (text.isEmpty())
        m_drafts.remove(conversationId);
    else
        m_drafts.insert(conversationId, text);
    Q_EMIT draftChanged(conversationId);
}

QVariant ChatDrafts::unfinishedWork() const { return m_drafts.isEmpty() ? QVariant() : QVariant::fromValue(m_drafts); }

void ChatDrafts::resume(const QVariant &kept)
{
    const QHash<qint64, QString> drafts = kept.value<QHash<qint64, QString>>();
    for (auto it = drafts.cbegin(); it != drafts.cend(); ++it)
        if (!m_drafts.contains(it.key())) {
            m_drafts.insert(it.key(), it.value());
            Q_EMIT draftChanged(it.key());
        }
}
