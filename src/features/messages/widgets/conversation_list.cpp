#include "features/messages/widgets/conversation_list.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "features/messages/providers/conversation_list_model.h"
#include "features/messages/widgets/message_colors.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

void ConversationRowDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index,
                                       const RowLayout &) const
{
    const auto *model = dynamic_cast<const ConversationListModel *>(index.model());
    if (!model)
        return;
    const chat::Conversation &c = model->at(index.row());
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
    switch (c.kind) {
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
    if (c.otherOnline) {
        const int dot = 12;
        const QRect dotRect = place(QRect(r.left() + 16 + avatar - dot + 1, avatarRect.bottom() - dot + 2, dot, dot));
        p->setBrush(t.palette.surface);
        p->drawEllipse(dotRect.adjusted(-2, -2, 2, 2));
        p->setBrush(MessageColors::online());
        p->drawEllipse(dotRect);
    }

    // Trailing badge.
    const int unread = c.unread;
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

    const std::optional<QString> &status = c.ticketStatus;
    QFont chipFont = TextStyle{t.palette.onSurface, 10, 500}.font();
    const QFontMetrics chipMetrics(chipFont);
    const int chipWidth = status ? chipMetrics.horizontalAdvance(*status) + 14 : 0;
    const int titleRoom = std::max(0, textWidth - (status ? chipWidth + 8 : 0));
    const QString title = titleMetrics.elidedText(c.displayTitle(), Qt::ElideRight, titleRoom);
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
    QString subtitle = c.subtitle;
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
