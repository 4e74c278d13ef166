#pragma once
// The tutor conversation: the messages in order, oldest first, and the typing indicator as a last
// row while an answer is awaited. Messages are stored in their display form, so an answer is
// rewritten once, when it arrives, never while painting. Every change reaches the view as the row
// range it touches (a message inserted, the typing row inserted or removed), keyed by a stable id
// per message, so a long session never lays out or announces the whole list again.
#include "core/list/paged_list_model.h"

#include <QList>
#include <QString>

struct TutorMessage {
    quint64 id = 0;
    QString text; // as shown
    bool isUser = false; // the student's; false for the AI's answers, the greeting and notices
    bool copyable = false; // an AI answer, offered to copy
    bool typing = false; // the "answer on its way" row, not a message; always last

    friend bool operator==(const TutorMessage &, const TutorMessage &) = default;
};

class TutorConversationModel : public PagedListModel<TutorMessage> {
public:
    // RowKeyRole (inherited) is "m<id>" for a message and "typing" for the typing row.
    enum TutorRole {
        IsUserRole = Qt::UserRole + 1,
        IsTypingRole,
        IsCopyableRole,
    };

    explicit TutorConversationModel(QObject *parent = nullptr);

    // The messages without the typing row.
    QList<TutorMessage> messages() const;
    // Adds a message after the others (above the typing row while it shows): one inserted row.
    void append(QString text, bool isUser, bool copyable);
    // Shows or hides the typing row: one inserted or removed row.
    void setTyping(bool typing);
    bool isTyping() const { return m_typing; }

protected:
    QString keyOf(const TutorMessage &row) const override;
    // DisplayRole and AccessibleTextRole: the text ("…" for the typing row); the flags by role.
    QVariant rowData(const TutorMessage &row, int role) const override;

private:
    quint64 m_nextId = 1;
    bool m_typing = false;
};
