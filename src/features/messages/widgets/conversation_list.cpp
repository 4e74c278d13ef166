#include "features/messages/widgets/conversation_list.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/widgets/message_colors.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

ConversationListModel::ConversationListModel(QObject *parent) : PagedListModel(PageDirection::Append, parent) {}

QString ConversationListModel::conversationKey(const vjson::Object &summary)
{
    const auto it = summary.find("conversation_id");
    const std::optional<qint64> id = it == summary.end() ? std::nullopt : chat::strictInteger(&it->value());
    return id ? QString::number(*id) : QString();
}

QVariant ConversationListModel::rowData(const vjson::Object &c, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return chat::conversationTitle(c);
    case Qt::AccessibleTextRole: {
        QString text = chat::conversationTitle(c);
        if (const std::optional<QString> status = chat::ticketStatus(c))
            text += QStringLiteral(", ") + *status;
        if (chat::isOtherOnline(c))
            text += QStringLiteral(", ") + AppLocalizations::current().get(u"online");
        if (const int unread = chat::unreadCount(c); unread > 0)
            text += QStringLiteral(", ") + AppLocalizations::current().plural(u"unread_count", unread);
        const QString subtitle = chat::conversationSubtitle(c);
        if (!subtitle.isEmpty())
            text += QStringLiteral(", ") + subtitle.left(300);
        return text;
    }
    default:
        return {};
    }
}

void ConversationListModel::setConversations(const QList<vjson::Object> &conversations)
{
    replaceRows(conversations, false);
}

void ConversationRowDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index,
                                       const RowLayout &) const
{
    const auto *model = dynamic_cast<const ConversationListModel *>(index.model());
    if (!model)
        return;
    const vjson::Object &c = model->at(index.row());
    const ThemeTokens &t = AppTheme::current();
    const QRect r = option.rect;
    const Qt::LayoutDirection dir = option.direction;
    // Every rectangle is worked out left to right and mirrored for right-to-left layouts.
    const auto place = [&](const QRect &ltr) { return QStyle::visualRect(dir, r, ltr); };

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
        QColor hover = t.palette.onSurface;
        hover.setAlphaF(option.state & QStyle::State_Selected ? 0.08 : 0.04);
        p->fillRect(r, hover);
    }

    // Leading avatar: icon by type, presence dot at its bottom-right corner.
    const int avatar = 40;
    const QRect avatarRect = place(QRect(r.left() + 16, r.top() + (r.height() - avatar) / 2, avatar, avatar));
    QString icon = QStringLiteral("person");
    QColor avatarColor = t.palette.primary;
    switch (chat::conversationKind(c)) {
    case chat::ConversationKind::support:
        icon = QStringLiteral("support_agent");
        avatarColor = MessageColors::supportAvatar();
        break;
    case chat::ConversationKind::classGroup:
        icon = QStringLiteral("group");
        break;
    case chat::ConversationKind::direct:
        break;
    }
    p->setPen(Qt::NoPen);
    p->setBrush(avatarColor);
    p->drawEllipse(avatarRect);
    MaterialIcon::paint(*p, avatarRect, icon, MaterialIcon::Style::Filled, 20, t.colors.onBrand);
    if (chat::isOtherOnline(c)) {
        const int dot = 12;
        const QRect dotRect = place(QRect(r.left() + 16 + avatar - dot + 1, avatarRect.bottom() - dot + 2, dot, dot));
        p->setBrush(t.palette.surface);
        p->drawEllipse(dotRect.adjusted(-2, -2, 2, 2));
        p->setBrush(MessageColors::online());
        p->drawEllipse(dotRect);
    }

    // Trailing badge.
    const int unread = chat::unreadCount(c);
    int textRight = r.right() - 16;
    if (unread >= 1) {
        const QString count = QString::number(unread);
        QFont f = TextStyle{t.colors.onBrand, 11, 600}.font();
        const int w = std::max(22, QFontMetrics(f).horizontalAdvance(count) + 12);
        const QRect badge = place(QRect(r.right() - 16 - w + 1, r.top() + (r.height() - 22) / 2, w, 22));
        p->setBrush(t.palette.primary);
        p->drawRoundedRect(badge, 11, 11);
        p->setFont(f);
        p->setPen(t.colors.onBrand);
        p->drawText(badge, Qt::AlignCenter, count);
        textRight -= w + 12;
    }

    // Title line (with the ticket chip) and subtitle.
    const int textLeft = r.left() + 16 + avatar + 16;
    const int textWidth = std::max(0, textRight - textLeft);
    TextStyle titleStyle = t.text.titleMedium;
    titleStyle.weight = unread >= 1 ? 700 : 400;
    const QFont titleFont = titleStyle.font();
    const QFontMetrics titleMetrics(titleFont);
    const TextStyle subtitleStyle = t.text.bodySmall;
    const QFont subtitleFont = subtitleStyle.font();
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int blockHeight = titleMetrics.height() + 4 + subtitleMetrics.height();
    const int top = r.top() + (r.height() - blockHeight) / 2;

    const std::optional<QString> status = chat::ticketStatus(c);
    QFont chipFont = TextStyle{t.palette.onSurface, 10, 500}.font();
    const QFontMetrics chipMetrics(chipFont);
    const int chipWidth = status ? chipMetrics.horizontalAdvance(*status) + 14 : 0;
    const int titleRoom = std::max(0, textWidth - (status ? chipWidth + 8 : 0));
    const QString title = titleMetrics.elidedText(chat::conversationTitle(c), Qt::ElideRight, titleRoom);
    const int titleWidth = std::min(titleRoom, titleMetrics.horizontalAdvance(title));
    p->setFont(titleFont);
    p->setPen(titleStyle.color);
    const QRect titleRect = place(QRect(textLeft, top, titleWidth + 1, titleMetrics.height()));
    p->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, bidi::ownDirection(title));
    if (status) {
        const QRect chip
            = place(QRect(textLeft + titleWidth + 8, top + (titleMetrics.height() - 18) / 2, chipWidth, 18));
        QColor fill = t.chip.background;
        p->setPen(t.palette.border);
        p->setBrush(fill);
        p->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        p->setFont(chipFont);
        p->setPen(t.palette.onSurface);
        p->drawText(chip, Qt::AlignCenter, *status);
    }
    QString subtitle = chat::conversationSubtitle(c);
    if (subtitle.size() > 500)
        subtitle.truncate(500); // one line shows a few dozen characters of a long body
    subtitle.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p->setFont(subtitleFont);
    p->setPen(t.palette.mutedText);
    const QRect subtitleRect
        = place(QRect(textLeft, top + titleMetrics.height() + 4, textWidth, subtitleMetrics.height()));
    p->drawText(subtitleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                bidi::ownDirection(subtitleMetrics.elidedText(subtitle, Qt::ElideRight, textWidth)));

    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(t.focusRing, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    p->restore();
}
