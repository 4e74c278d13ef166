/*
 * Keeps the full contact list and a filtered copy of it as the model's rows, paints each row by
 * hand and sizes the list from the number of rows. setContacts() and setFilter() both end in
 * applyFilter(), which hands the rows to the base class through replaceRows(). The delegate does
 * not go through rowData(): it takes the contact straight from the model by row number, so
 * rowData() serves only text and accessibility.
 */
#include "features/messages/widgets/contact_list.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/theme/app_theme.h"
#include "features/messages/widgets/chat_metrics.h"
#include "features/messages/widgets/message_colors.h"

#include <QPainter>
#include <QStyle>

ContactListModel::ContactListModel(QObject *parent) : PagedListModel(PageDirection::Append, parent)
{
    // setContacts() delivers the whole list at once, so there is no further page to ask for.
    setHasMorePages(false);
}

QString ContactListModel::contactKey(const chat::Contact &contact) { return contact.key(); }

// Role and online state are added only when present: "Anna, Teacher, online", or just "Anna".
QString ContactListModel::accessibleText(const chat::Contact &contact)
{
    QString text = contact.title;
    const QString role = contact.role;
    if (!role.isEmpty())
        text += QStringLiteral(", ") + role;
    if (contact.online)
        text += QStringLiteral(", ") + AppLocalizations::current().get(u"online");
    return text;
}

QVariant ContactListModel::rowData(const chat::Contact &contact, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return contact.title;
    case Qt::AccessibleTextRole:
        return accessibleText(contact);
    default:
        return {};
    }
}

void ContactListModel::setContacts(const QList<chat::Contact> &contacts)
{
    // The filter stays in force when a new list arrives, so a refresh does not undo what the user
    // typed.
    m_all = contacts;
    applyFilter();
}

void ContactListModel::setFilter(const QString &text)
{
    // Trimmed before the comparison: going from "an" to "an " changes nothing and leaves the rows
    // alone.
    const QString filter = text.trimmed();
    if (filter == m_filter)
        return;
    m_filter = filter;
    applyFilter();
}

void ContactListModel::applyFilter()
{
    if (m_filter.isEmpty()) {
        replaceRows(m_all, false);
        return;
    }
    QList<chat::Contact> shown;
    // Matches are appended in the order of m_all, so filtering never reorders contacts.
    for (const chat::Contact &contact : m_all)
        if (contact.title.contains(m_filter, Qt::CaseInsensitive)
            || contact.role.contains(m_filter, Qt::CaseInsensitive))
            shown.append(contact);
    replaceRows(shown, false);
}

void ContactRowDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index,
                                  const RowLayout &) const
{
    // ContactListModel declares no Q_OBJECT, so qobject_cast cannot be used here. An index of
    // another model paints nothing.
    const auto *model = dynamic_cast<const ContactListModel *>(index.model());
    if (!model)
        return;
    const chat::Contact &contact = model->at(index.row());
    const ThemeTokens &t = AppTheme::current();
    const chat_metrics::ContactRow m = chat_metrics::contactRow(t.spacing);
    const QRect r = option.rect;
    // Every rectangle is worked out left to right and mirrored for right-to-left layouts.
    const auto place = [&](const QRect &ltr) { return QStyle::visualRect(option.direction, r, ltr); };

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
        QColor hover = t.palette.onSurface;
        hover.setAlphaF(m.hoverAlpha);
        p->fillRect(r, hover);
    }

    const QRect avatarRect
        = place(QRect(r.left() + m.padding, r.top() + (r.height() - m.avatar) / 2, m.avatar, m.avatar));
    p->setPen(Qt::NoPen);
    p->setBrush(t.palette.primary);
    p->drawEllipse(avatarRect);
    p->setFont(TextStyle{t.colors.onBrand, m.initialFontSize, m.initialWeight}.font());
    p->setPen(t.colors.onBrand);
    p->drawText(avatarRect, Qt::AlignCenter, contact.initial);

    // QRect::right() is the last pixel inside, hence the + 1: a row 320 wide from 0 with a padding
    // of 16 gives 304, the edge just past the content.
    int textRight = r.right() + 1 - m.padding;
    if (contact.online) {
        const int dot = m.presenceDot;
        const QRect dotRect = place(QRect(textRight - dot, r.top() + (r.height() - dot) / 2, dot, dot));
        p->setPen(Qt::NoPen);
        p->setBrush(MessageColors::online());
        p->drawEllipse(dotRect);
        // The text gives up the room of the dot and its gap only while the dot is shown.
        textRight -= dot + m.dotGap;
    }

    const int textLeft = r.left() + m.padding + m.avatar + m.textGap;
    const int width = std::max(0, textRight - textLeft);
    const QString title = contact.title;
    const QString role = contact.role;
    const QFont titleFont = t.text.bodyLarge.font();
    const QFontMetrics tm(titleFont);
    const QFont roleFont = t.text.bodySmall.font();
    const QFontMetrics rm(roleFont);
    // Without a role the block is the title alone, which then sits in the middle of the row.
    const int block = tm.height() + (role.isEmpty() ? 0 : m.lineGap + rm.height());
    const int top = r.top() + (r.height() - block) / 2;
    p->setFont(titleFont);
    p->setPen(t.text.bodyLarge.color);
    p->drawText(place(QRect(textLeft, top, width, tm.height())), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                bidi::ownDirection(tm.elidedText(title, Qt::ElideRight, width)));
    if (!role.isEmpty()) {
        p->setFont(roleFont);
        p->setPen(t.palette.mutedText);
        p->drawText(place(QRect(textLeft, top + tm.height() + m.lineGap, width, rm.height())),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, rm.elidedText(role, Qt::ElideRight, width));
    }

    // Drawn last, over everything else. The brush is cleared first because it still holds the
    // colour of the avatar or the dot and would fill the row.
    if (option.state & QStyle::State_HasFocus) {
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(t.focusRing, m.focusWidth));
        p->drawRoundedRect(QRectF(r).adjusted(m.focusInset, m.focusInset, -m.focusInset, -m.focusInset), m.focusRadius,
                           m.focusRadius);
    }
    p->restore();
}

ContactListView::ContactListView(QWidget *parent) : PaintedListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Without tracking, the mouse reports moves only while a button is held, and the hover tint
    // would not follow the pointer.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

QSize ContactListView::sizeHint() const
{
    // No model counts as no rows. Five contacts ask for 5 * 64 = 320 pixels plus the frame.
    const int rows = model() ? model()->rowCount() : 0;
    return {320, rows * ContactRowDelegate::kRowHeight + 2 * frameWidth()};
}

QSize ContactListView::minimumSizeHint() const
{
    // Room for two rows at most, 128 pixels, so a long list can shrink and scroll, while a single
    // contact asks for 64.
    const int rows = model() ? std::min(model()->rowCount(), 2) : 0;
    return {0, rows * ContactRowDelegate::kRowHeight + 2 * frameWidth()};
}
