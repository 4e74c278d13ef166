#pragma once
// Paints one message of the conversation view (a `_MessageBubble`): a centred notice for system
// messages; otherwise a bubble at the trailing edge for the user's own messages and at the leading
// edge for the others', with the sender's name on the first message of a run, the attachments
// (pictures 220 px wide, cropped to fill; file entries), the body and the time. Each row's layout
// is computed once per width and cached by the painted list.
#include "core/widgets/list/painted_row_delegate.h"
#include "features/messages/providers/chat_records.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>

class AttachmentImages;
class QDate;
class ChatProvider;
class MessageListModel;

class MessageBubbleDelegate : public PaintedRowDelegate {
    Q_OBJECT
public:
    MessageBubbleDelegate(ChatProvider *chat, AttachmentImages *images, QObject *parent = nullptr);

    // Bodies longer than this are cut for display: a page of text per message is plenty, and
    // laying out megabytes would stall the window.
    static constexpr int kMaxShownChars = 20000;
    static constexpr int kImageWidth = 220;
    static constexpr int kImageHeight = 160;

    // Rows whose picture failed are laid out again with a file entry (keys of the rows).
    QSet<QString> rowsShowing(const QString &url) const { return m_rowsByUrl.value(url); }

    int estimateHeight(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The line over the first message of each day: "Today", "Yesterday", else the date in the
    // interface language (with the year when it is not this year's).
    static QString dayLabel(const QDate &day, const QDate &today);

    // Where the participants other than the user come from (default: the open conversation's
    // `others`); benchmarks set their own.
    void setOthersSource(std::function<QList<chat::Participant>()> source) { m_othersSource = std::move(source); }

protected:
    std::unique_ptr<RowLayout> layoutRow(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const RowLayout &layout) const override;

private:
    QList<chat::Participant> others() const;

    QPointer<ChatProvider> m_chat;
    QPointer<AttachmentImages> m_images;
    mutable QHash<QString, QSet<QString>> m_rowsByUrl; // image url -> keys of rows showing it
    std::function<QList<chat::Participant>()> m_othersSource;
};
