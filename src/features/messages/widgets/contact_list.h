#pragma once
// The contacts of the new-message sheet: a model keyed by the contact's kind and id, the delegate
// that paints one contact (avatar letter, name, role, a green dot while online) and the list that
// shows them. Rows are painted, never widgets.
#include "core/list/paged_list_model.h"
#include "core/widgets/list/painted_list_view.h"
#include "core/widgets/list/painted_row_delegate.h"
#include "features/messages/providers/chat_records.h"

#include <QList>

// Every contact the server sent, in its order; a filter replaces the rows with the contacts whose
// name or role contains the text, so the rows kept keep their keys and their place.
class ContactListModel : public PagedListModel<chat::Contact> {
public:
    explicit ContactListModel(QObject *parent = nullptr);

    void setContacts(const QList<chat::Contact> &contacts);
    // Case-insensitive, surrounding spaces ignored; an empty text shows every contact.
    void setFilter(const QString &text);
    QString filter() const { return m_filter; }

    // "kind:id" (a direct conversation is started with exactly these two); "kind:" when the
    // contact has no usable id.
    static QString contactKey(const chat::Contact &contact);
    // What a row shows, for screen readers: name, role, "online".
    static QString accessibleText(const chat::Contact &contact);

protected:
    QString keyOf(const chat::Contact &contact) const override { return contactKey(contact); }
    // DisplayRole: the name; AccessibleTextRole: accessibleText().
    QVariant rowData(const chat::Contact &contact, int role) const override;

private:
    void applyFilter();

    QList<chat::Contact> m_all;
    QString m_filter;
};

class ContactRowDelegate : public FixedHeightRowDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;

    explicit ContactRowDelegate(QObject *parent = nullptr) : FixedHeightRowDelegate(kRowHeight, parent) {}

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const RowLayout &layout) const override;
};

// The painted list of contacts. It asks for the height of all its rows (the sheet around it is
// capped and the list scrolls itself); a row is picked through rowChosen().
class ContactListView : public PaintedListView {
    Q_OBJECT
public:
    explicit ContactListView(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
