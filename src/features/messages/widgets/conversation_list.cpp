/*
 * Paints one conversation row straight from the model's record, without child widgets. Work goes
 * from the outside in: the avatar takes the leading edge, the unread badge the trailing one, and
 * the title, chip and subtitle share what is left. Each rectangle is computed left to right and
 * passes through place() once, just before it is used. Fonts are measured with the same weight
 * they are drawn in, so the widths hold.
 */
#include "features/messages/widgets/conversation_list.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "features/messages/providers/conversation_list_model.h"
#include "features/messages/widgets/chat_metrics.h"
#include "features/messages/widgets/message_colors.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

void ConversationRowDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index,
                                       const RowLayout &) const
{
    // An index of any other model leaves the row blank.
    const auto *model = dynamic_cast<const ConversationListModel *>(index.model());
    if (!model)
        return;
    const chat::Conversation &c = model->at(index.row());
    const ThemeTokens &t = AppTheme::current();
    const chat_metrics::ConversationRow m = chat_metrics::conversationRow(t.spacing);
    const QRect r = option.rect;
    const Qt::LayoutDirection dir = option.direction;
    // Every rectangle is worked out left to right and mirrored for right-to-left layouts.
    const auto place = [&](const QRect &ltr) { return QStyle::visualRect(dir, r, ltr); };

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
        QColor hover = t.palette.onSurface;
        // A row that is both selected and under the pointer gets the selected tint.
        hover.setAlphaF(option.state & QStyle::State_Selected ? m.selectedAlpha : m.hoverAlpha);
        p->fillRect(r, hover);
    }

    // Leading avatar: icon by type, presence dot at its bottom-right corner.
    const QRect avatarLtr(r.left() + m.padding, r.top() + (r.height() - m.avatar) / 2, m.avatar, m.avatar);
    // The unmirrored avatarLtr is kept as well: the dot and the text are placed from it and
    // mirrored themselves. Starting from avatarRect would mirror them twice.
    const QRect avatarRect = place(avatarLtr);
    // These defaults are the look of a direct conversation; the other kinds change only what
    // differs.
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
    MaterialIcon::paint(*p, avatarRect, icon, MaterialIcon::Style::Filled, m.avatarIcon, t.colors.onBrand);
    if (c.otherOnline) {
        // right() and bottom() are the last pixels inside. With an avatar from 16 to 63, an offset
        // of 2 and a dot of 12, the dot starts at 53 and ends at 64, one pixel past the avatar.
        const QRect dotRect
            = place(QRect(avatarLtr.right() + m.presenceOffset - m.presenceDot,
                          avatarLtr.bottom() + m.presenceOffset - m.presenceDot, m.presenceDot, m.presenceDot));
        // A larger disc in the surface colour goes under the dot and shows as a ring that parts it
        // from the avatar.
        p->setBrush(t.palette.surface);
        p->drawEllipse(dotRect.adjusted(-m.presenceRing, -m.presenceRing, m.presenceRing, m.presenceRing));
        p->setBrush(MessageColors::online());
        p->drawEllipse(dotRect);
    }

    // Trailing badge.
    const int unread = c.unread;
    // Here the edge is a pixel that still belongs to the content: a row 360 wide with a padding of
    // 16 gives 343.
    int textRight = r.right() - m.padding;
    if (unread >= 1) {
        const QString count = QString::number(unread);
        QFont f = TextStyle{t.colors.onBrand, m.badgeFontSize, m.badgeWeight}.font();
        // Never narrower than high, so one digit sits in a circle and longer counts stretch it
        // into a pill.
        const int w = std::max(m.badgeHeight, QFontMetrics(f).horizontalAdvance(count) + m.badgePadding);
        // The + 1 makes the badge end on the content's last pixel: with a width of 20 it covers
        // 324 to 343.
        const QRect badge
            = place(QRect(r.right() - m.padding - w + 1, r.top() + (r.height() - m.badgeHeight) / 2, w, m.badgeHeight));
        p->setBrush(t.palette.primary);
        p->drawRoundedRect(badge, m.badgeHeight / 2.0, m.badgeHeight / 2.0);
        p->setFont(f);
        p->setPen(t.colors.onBrand);
        p->drawText(badge, Qt::AlignCenter, count);
        textRight -= w + m.badgeGap;
    }

    // Title line (with the ticket chip) and subtitle.
    const int textLeft = avatarLtr.left() + m.avatar + m.textGap;
    const int textWidth = std::max(0, textRight - textLeft);
    TextStyle titleStyle = t.text.titleMedium;
    // Set before the font is built, because the bolder title of an unread row is wider and must be
    // measured as such.
    titleStyle.weight = unread >= 1 ? m.unreadTitleWeight : m.titleWeight;
    const QFont titleFont = titleStyle.font();
    const QFontMetrics titleMetrics(titleFont);
    const TextStyle subtitleStyle = t.text.bodySmall;
    const QFont subtitleFont = subtitleStyle.font();
    const QFontMetrics subtitleMetrics(subtitleFont);
    // The subtitle's line is counted even when it is empty, so titles stand at the same height in
    // every row.
    const int blockHeight = titleMetrics.height() + m.lineGap + subtitleMetrics.height();
    const int top = r.top() + (r.height() - blockHeight) / 2;

    const std::optional<QString> &status = c.ticketStatus;
    QFont chipFont = TextStyle{t.palette.onSurface, m.chipFontSize, m.chipWeight}.font();
    const QFontMetrics chipMetrics(chipFont);
    const int chipWidth = status ? chipMetrics.horizontalAdvance(*status) + m.chipPadding : 0;
    // The chip keeps its full width and the title gives way: of 240 pixels, a chip of 60 and a gap
    // of 8 leave the title 172.
    const int titleRoom = std::max(0, textWidth - (status ? chipWidth + m.chipGap : 0));
    const QString title = titleMetrics.elidedText(c.displayTitle(), Qt::ElideRight, titleRoom);
    // The width of the title as cut, so the chip follows directly after the visible text and not
    // at the end of the row.
    const int titleWidth = std::min(titleRoom, titleMetrics.horizontalAdvance(title));
    p->setFont(titleFont);
    p->setPen(titleStyle.color);
    const QRect titleRect = place(QRect(textLeft, top, titleWidth + 1, titleMetrics.height()));
    p->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, bidi::ownDirection(title));
    if (status) {
        const QRect chip = place(QRect(textLeft + titleWidth + m.chipGap,
                                       top + (titleMetrics.height() - m.chipHeight) / 2, chipWidth, m.chipHeight));
        QColor fill = t.chip.background;
        p->setPen(t.palette.border);
        p->setBrush(fill);
        // Half a pixel in: the one-pixel outline falls on whole pixels.
        p->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), m.chipHeight / 2.0, m.chipHeight / 2.0);
        p->setFont(chipFont);
        p->setPen(t.palette.onSurface);
        p->drawText(chip, Qt::AlignCenter, *status);
    }
    // The text is shortened before it is measured, so a very long message does not cost a full
    // measurement at each paint.
    QString subtitle = c.subtitle;
    if (subtitle.size() > m.subtitleChars)
        subtitle.truncate(m.subtitleChars);
    // Line breaks become spaces, so the preview is measured and drawn as one line.
    subtitle.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p->setFont(subtitleFont);
    p->setPen(t.palette.mutedText);
    const QRect subtitleRect
        = place(QRect(textLeft, top + titleMetrics.height() + m.lineGap, textWidth, subtitleMetrics.height()));
    p->drawText(subtitleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                bidi::ownDirection(subtitleMetrics.elidedText(subtitle, Qt::ElideRight, textWidth)));

    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(t.focusRing, m.focusWidth));
        p->setBrush(Qt::NoBrush);
        // A stroke is centred on its path. Moving in by half its width, 1 for a pen of 2, keeps
        // all of it inside the row.
        const qreal inset = m.focusWidth / 2.0;
        p->drawRect(QRectF(r).adjusted(inset, inset, -inset, -inset));
    }
    // The painter is handed in from outside, so its pen, brush, font and hints go back as they
    // were.
    p->restore();
}
