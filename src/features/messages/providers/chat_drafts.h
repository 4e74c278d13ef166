#pragma once
// Drafts of the composer, per conversation, for as long as the user stays signed in, and across a
// session the server ended until the same user signs in again (the session scope keeps them).
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class ChatDrafts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString draft(qint64 conversationId) const { return m_drafts.value(conversationId); }
    // An empty text forgets the draft.
    void setDraft(qint64 conversationId, const QString &text);
    QVariant unfinishedWork() const;
    // Drafts typed since the kept ones were saved win over them.
    void resume(const QVariant &kept);

Q_SIGNALS:
    void draftChanged(qint64 conversationId);

private:
    QHash<qint64, QString> m_drafts;
};
