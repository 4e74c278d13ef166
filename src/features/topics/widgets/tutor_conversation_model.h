#pragma once
// The tutor conversation: the messages in order, oldest first, and the typing indicator as a last
// row while an answer is awaited. Messages are stored in their display form, so an answer is
// rewritten once, when it arrives, never while painting.
#include <QAbstractListModel>
#include <QList>
#include <QString>

struct TutorMessage {
    quint64 id = 0;
    QString text; // as shown
    bool isUser = false; // the student's; false for the AI's answers, the greeting and notices
    bool copyable = false; // an AI answer, offered to copy
};

class TutorConversationModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // A stable text key per row ("m<id>", "typing"): layouts are cached by it.
        RowKeyRole = Qt::UserRole + 0x0F00,
        IsUserRole = Qt::UserRole + 1,
        IsTypingRole,
        IsCopyableRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<TutorMessage> &messages() const { return m_messages; }
    void append(QString text, bool isUser, bool copyable);
    void setTyping(bool typing);
    bool isTyping() const { return m_typing; }

private:
    QList<TutorMessage> m_messages;
    quint64 m_nextId = 1;
    bool m_typing = false;
};
