/*
 * Measures and paints chat messages as bubbles, centred notices and day lines. estimateHeight()
 * gives a cheap guess, layoutRow() does the real measuring into a BubbleLayout, and paintRow()
 * draws from that layout without measuring text again. The layout is kept left to right, and
 * paintRow() mirrors it for right-to-left. Pictures come from AttachmentImages: layoutRow() asks
 * for their state to choose between a picture box and a file line, and paintRow() requests those
 * not asked for yet.
 */
#include "features/messages/widgets/message_bubble_delegate.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/message_list_model.h"
#include "features/messages/widgets/attachment_images.h"
#include "features/messages/widgets/chat_metrics.h"
#include "features/messages/widgets/message_colors.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>

namespace {

// The delegate's sizes (chat_metrics.h) on the theme in force.
chat_metrics::Bubble sizes() { return chat_metrics::bubble(AppTheme::current().spacing); }

// One attachment as laid out. A picture entry carries its url and no name; a file entry carries
// its shortened name and no url.
struct AttachmentEntry {
    bool image = false;
    QString url;
    QString name; // elided for file entries
    QRect rect; // inside the bubble's content box, left to right
};

// What layoutRow() hands to paintRow(). The box is in row coordinates; the other rectangles count
// from the content box, the bubble less its padding, so moving the box moves them all. In a
// notice, bodyAt counts from the box itself.
struct BubbleLayout : RowLayout {
    bool notice = false;
    bool mine = false;
    QRect box; // bubble or notice box in row coordinates, left to right
    QString name; // sender label, empty when not shown
    QRect nameRect; // inside the content box
    QList<AttachmentEntry> entries;
    QTextLayout body;
    QPointF bodyAt; // inside the content box, left to right
    int bodyWidth = 0;
    bool hasBody = false;
    QString time;
    QRect timeRect; // inside the content box
    QString day; // the day's line over the first message of a day, empty on the others
    int dayHeight = 0;
};

// The calendar day a message was written on, in local time; null when its time is unknown.
QDate dayOf(const chat::ChatMessage &m)
{
    // Converted to local time before the date is taken, so a message sent late in the evening in
    // UTC can belong to the next day here.
    const QDateTime time = m.time();
    return time.isValid() ? time.toLocalTime().date() : QDate();
}

// Puts the day's line over the row when the message opens a day: the row grows by the line's
// height and its box moves down under it.
void addDayLine(BubbleLayout &out, const MessageListModel &model, int row)
{
    const chat_metrics::Bubble sz = sizes();
    const QDate day = dayOf(model.at(row));
    // The first row opens its day whenever its time is known; a later one does so only when its
    // day differs from the row above.
    if (!day.isValid() || (row > 0 && dayOf(model.at(row - 1)) == day))
        return;
    out.day = MessageBubbleDelegate::dayLabel(day, QDate::currentDate());
    out.dayHeight = QFontMetrics(AppTheme::current().text.labelMedium.font()).height() + 2 * sz.dayPadV;
    // Only the box moves, because the parts inside are placed relative to it.
    out.box.translate(0, out.dayHeight);
    out.height += out.dayHeight;
}

QFont fontOf(const TextStyle &style) { return style.font(); }

// Lays `text` out wrapped at `width`; returns the width actually used and the height. Lines of
// right-to-left text are laid out again at the used width, so they end at the block's right edge.
QSize layoutText(QTextLayout &layout, const QString &text, const QFont &font, int width)
{
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    // Breaks at words where it can, and inside a word when that word alone is wider than the line,
    // as with a long link. Nothing sticks out of the bubble.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const bool rtl = text.isRightToLeft();
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // Stacks the lines from the top down and reports the widest one. It starts the layout afresh
    // on each call, so it can run a second time with another width.
    const auto run = [&](int lineWidth, qreal *used) {
        qreal height = 0;
        *used = 0;
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, height));
            height += line.height();
            *used = std::max(*used, line.naturalTextWidth());
        }
        layout.endLayout();
        return height;
    };
    qreal used = 0;
    qreal height = run(width, &used);
    // Rounded up so the widest line still fits, and never beyond the limit: 83.2 used of 300
    // becomes 84. Right-to-left lines are aligned to the line width, so without the second run
    // they would end at 300 in a block only 84 wide.
    const int usedWidth = std::min(width, int(std::ceil(used)));
    if (rtl && usedWidth < width) {
        qreal again = 0;
        height = run(usedWidth, &again);
    }
    return {usedWidth, int(std::ceil(height))};
}

QString shownBody(const chat::ChatMessage &m)
{
    QString body = m.body();
    // Bounds the cost of laying out a huge message. The ellipsis comes on top of the limit, so a
    // cut text has kMaxShownChars + 1 characters.
    if (body.size() > MessageBubbleDelegate::kMaxShownChars) {
        body.truncate(MessageBubbleDelegate::kMaxShownChars);
        body += QChar(0x2026);
    }
    return body;
}

// The bubble's outline: radius 14, the bottom corner on the sender's side 4.
QPainterPath bubblePath(const QRectF &r, bool smallBottomRight)
{
    const chat_metrics::Bubble sz = sizes();
    const qreal big = sz.radius;
    const qreal small = sz.senderCornerRadius;
    const qreal br = smallBottomRight ? small : big;
    const qreal bl = smallBottomRight ? big : small;
    QPainterPath path;
    // Runs clockwise from the top left; each corner is a curve pulled towards the corner point.
    // The box has to be at least two large radii wide and high, or the straight edges would run
    // backwards.
    path.moveTo(r.left() + big, r.top());
    path.lineTo(r.right() - big, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + big);
    path.lineTo(r.right(), r.bottom() - br);
    path.quadTo(r.right(), r.bottom(), r.right() - br, r.bottom());
    path.lineTo(r.left() + bl, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bl);
    path.lineTo(r.left(), r.top() + big);
    path.quadTo(r.left(), r.top(), r.left() + big, r.top());
    path.closeSubpath();
    return path;
}

} // namespace

// Either pointer may be null. Without a chat the participants come from m_othersSource or are
// empty; without images each picture stays a placeholder and nothing is fetched.
MessageBubbleDelegate::MessageBubbleDelegate(ChatProvider *chat, AttachmentImages *images, QObject *parent)
    : PaintedRowDelegate(parent), m_chat(chat), m_images(images)
{}

QList<chat::Participant> MessageBubbleDelegate::others() const
{
    // A source that has been set wins over the chat's own conversation.
    if (m_othersSource)
        return m_othersSource();
    if (!m_chat || !m_chat->conversation())
        return {};
    return m_chat->conversation()->others;
}

int MessageBubbleDelegate::estimateHeight(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const chat_metrics::Bubble sz = sizes();
    const auto *model = qobject_cast<const MessageListModel *>(index.model());
    if (!model)
        return PaintedRowDelegate::estimateHeight(option, index);
    // Lines of body text from its length and a typical character width; pictures add their box.
    const chat::ChatMessage &m = model->at(index.row());
    // A rough height before the row is laid out: a typical character and line of body text, and the
    // time's line.
    constexpr int kMinTextWidth = 100;
    constexpr int kMaxLines = 2000;
    constexpr int kCharWidth = 7;
    constexpr int kLineHeight = 20;
    constexpr int kTimeLine = 14;
    const int width = std::max(kMinTextWidth, int(option.rect.width() * sz.widthShare) - 2 * sz.padH);
    // Counts bytes of UTF-8, which needs no decoding. Scripts with two bytes a letter are
    // therefore estimated taller than Latin text of the same length.
    const qsizetype chars = m.bodyUtf8.size();
    // At a width of 420, 300 bytes give 1 + 300 * 7 / 420 = 6 lines, or 120 pixels. The cap is
    // applied before the cast to int, so a huge body cannot overflow the height.
    const int lines = int(std::min<qsizetype>(kMaxLines, 1 + chars * kCharWidth / width));
    int height = 2 * sz.margin + 2 * sz.padV + lines * kLineHeight + kTimeLine;
    // Files and pictures are not told apart here: each attachment counts as half a picture's
    // height.
    height += int(m.attachments.size()) * (kImageHeight / 2);
    return height;
}

QString MessageBubbleDelegate::dayLabel(const QDate &day, const QDate &today)
{
    const AppLocalizations &t = AppLocalizations::current();
    // Today and yesterday are tested before the year matters: on 1 January, 31 December still
    // reads as yesterday, while the day before it is written with its year.
    if (day == today)
        return t.get(u"today");
    if (day == today.addDays(-1))
        return t.get(u"yesterday");
    return t.locale().toString(day,
                               day.year() == today.year() ? QStringLiteral("d MMMM") : QStringLiteral("d MMMM yyyy"));
}

std::unique_ptr<RowLayout> MessageBubbleDelegate::layoutRow(const QStyleOptionViewItem &option,
                                                            const QModelIndex &index) const
{
    const chat_metrics::Bubble sz = sizes();
    auto out = std::make_unique<BubbleLayout>();
    const auto *model = qobject_cast<const MessageListModel *>(index.model());
    // The result is an empty BubbleLayout, not null, because paintRow() casts whatever it is given
    // to that type.
    if (!model || index.row() >= model->size())
        return out;
    const ThemeTokens &t = AppTheme::current();
    const chat::ChatMessage &m = model->at(index.row());
    const int width = option.rect.width();
    // The floor keeps the widths below usable when the row is very narrow or has no width yet.
    const int available = std::max(sz.minAvailable, width - 2 * sz.listPadding);

    if (m.notice) {
        // A notice: the body alone, centred; its attachments are not shown.
        out->notice = true;
        // The padding on both sides comes off the limit first and is added back to the box, so the
        // box stays within the available width.
        const QSize text = layoutText(out->body, shownBody(m), fontOf(t.text.bodySmall), available - 2 * sz.noticePadH);
        out->hasBody = true;
        out->bodyWidth = text.width();
        const QSize box(text.width() + 2 * sz.noticePadH, text.height() + 2 * sz.noticePadV);
        // Centred in the row, so mirroring for right-to-left leaves it in practically the same
        // place.
        out->box = QRect(QPoint((width - box.width()) / 2, sz.noticeMargin), box);
        out->bodyAt = QPointF(sz.noticePadH, sz.noticePadV);
        out->height = box.height() + 2 * sz.noticeMargin;
        addDayLine(*out, *model, index.row());
        return out;
    }

    // Null for the first row; showsSenderName() is given the message above to decide whether the
    // name appears.
    const chat::ChatMessage *previous = index.row() > 0 ? &model->at(index.row() - 1) : nullptr;
    out->mine = m.isMine(others());
    // The bubble may take its share of the row, but no less than minWidth and no more than is
    // available. With a row of 600, a share of 0.7, a minimum of 200 and 568 available, the limit
    // is 420.
    const int maxBubble = std::min(available, std::max(sz.minWidth, int(width * sz.widthShare)));
    const int contentMax = maxBubble - 2 * sz.padH;
    // y runs down the content as parts are added and contentWidth grows to the widest of them. The
    // bubble's size is taken from both at the end, so a short message gets a narrow bubble.
    int y = 0;
    int contentWidth = 0;

    if (m.showsSenderName(previous, out->mine)) {
        TextStyle style = t.text.bodySmall;
        style.weight = sz.nameWeight;
        const QFont font = fontOf(style);
        const QFontMetrics fm(font);
        out->name = fm.elidedText(m.senderName, Qt::ElideRight, contentMax);
        // The spare pixel leaves room for rounding in the measured width, but never goes past the
        // content limit.
        out->nameRect = QRect(0, y, std::min(contentMax, fm.horizontalAdvance(out->name) + 1), fm.height());
        contentWidth = std::max(contentWidth, out->nameRect.width());
        y += fm.height() + sz.nameGap;
    }

    const QFont fileFont = TextStyle{t.palette.onSurface, sz.fileFontSize, sz.regularWeight}.font();
    const QFontMetrics fileMetrics(fileFont);
    for (const chat::Attachment &a : m.attachments) {
        AttachmentEntry entry;
        // A picture that failed to load becomes a file line with its name. One that is still
        // loading keeps its box, so the row's height does not change when it arrives.
        const bool imageShown = a.isImage && (!m_images || m_images->state(a.url) != AttachmentImages::State::failed);
        // Remembers which messages use this picture, failed ones included. Message keys are stored
        // instead of row numbers, which shift when rows are added above.
        if (a.isImage)
            m_rowsByUrl[a.url].insert(model->keyAt(index.row()));
        if (imageShown) {
            entry.image = true;
            entry.url = a.url;
            // The box depends on the row's width and a fixed height, not on the picture, so it is
            // known before anything is loaded.
            const int w = std::min(kImageWidth, contentMax);
            entry.rect = QRect(0, y, w, kImageHeight);
        } else {
            // The icon and its gap come off first; the name is cut to the rest, which may be
            // nothing.
            const int textRoom = std::max(0, contentMax - sz.fileIcon - sz.fileIconGap);
            entry.name = fileMetrics.elidedText(a.originalName, Qt::ElideRight, textRoom);
            const int w
                = sz.fileIcon + sz.fileIconGap + std::min(textRoom, fileMetrics.horizontalAdvance(entry.name) + 1);
            entry.rect = QRect(0, y, w, std::max(sz.fileIcon, fileMetrics.height()));
        }
        contentWidth = std::max(contentWidth, entry.rect.width());
        // The gap follows every entry, the last one too, and so also parts the attachments from
        // the body or the time.
        y += entry.rect.height() + sz.entryGap;
        out->entries.append(std::move(entry));
    }

    const QString body = shownBody(m);
    if (!body.isEmpty()) {
        const QSize text = layoutText(out->body, body, fontOf(t.text.bodyMedium), contentMax);
        out->hasBody = true;
        out->bodyAt = QPointF(0, y);
        // Kept apart from contentWidth, because the body can be narrower than a name or picture in
        // the same bubble and paintRow() needs its own width to mirror it.
        out->bodyWidth = text.width();
        contentWidth = std::max(contentWidth, text.width());
        y += text.height();
    }

    out->time = m.timeText();
    const QFont timeFont = TextStyle{t.palette.onSurface, sz.timeFontSize, sz.regularWeight}.font();
    const QFontMetrics timeMetrics(timeFont);
    y += sz.timeGap;
    out->timeRect = QRect(0, y, timeMetrics.horizontalAdvance(out->time) + 1, timeMetrics.height());
    contentWidth = std::max(contentWidth, out->timeRect.width());
    y += timeMetrics.height();

    // A right-to-left body ends at the content box's right edge.
    if (out->hasBody && body.isRightToLeft())
        out->bodyAt.setX(contentWidth - out->bodyWidth);
    // Only here is the final width known, so an own message can be placed from the far edge: in a
    // row of 600 with a list padding of 16, a bubble of 200 starts at 384.
    const QSize bubble(contentWidth + 2 * sz.padH, y + 2 * sz.padV);
    // Own messages sit at the trailing edge (right, or left in right-to-left layouts).
    const int x = out->mine ? width - sz.listPadding - bubble.width() : sz.listPadding;
    out->box = QRect(QPoint(x, sz.margin), bubble);
    out->height = bubble.height() + 2 * sz.margin;
    // Has to come after the box and the height are set, since it shifts the one and adds to the
    // other.
    addDayLine(*out, *model, index.row());
    return out;
}

void MessageBubbleDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &,
                                     const RowLayout &rowLayout) const
{
    const chat_metrics::Bubble sz = sizes();
    // Holds because each return of layoutRow() gives a BubbleLayout.
    const auto &l = static_cast<const BubbleLayout &>(rowLayout);
    const ThemeTokens &t = AppTheme::current();
    const QRect row = option.rect;
    const bool rtl = option.direction == Qt::RightToLeft;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Mirrored in a row that starts at zero, as the layout was measured, and only then moved to
    // the row's place in the view.
    const QRect box
        = QStyle::visualRect(option.direction, QRect(0, 0, row.width(), row.height()), l.box).translated(row.topLeft());

    if (!l.day.isEmpty()) {
        p->setFont(t.text.labelMedium.font());
        p->setPen(t.palette.mutedText);
        // The line spans the whole row and is centred, so it needs no mirroring. layoutRow() has
        // already moved the box below it.
        p->drawText(QRect(row.left(), row.top(), row.width(), l.dayHeight), Qt::AlignCenter, l.day);
    }

    if (l.notice) {
        QColor fill = t.divider;
        // Scales the transparency the divider colour already has: 0.12 with a factor of 0.5
        // becomes 0.06.
        fill.setAlphaF(fill.alphaF() * sz.noticeFillAlpha);
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(box, sz.noticeRadius, sz.noticeRadius);
        // QTextLayout draws with the painter's pen, so the text colour is set here, after the box
        // was drawn with none.
        p->setPen(t.text.bodySmall.color);
        l.body.draw(p, box.topLeft() + l.bodyAt);
        // This early return needs its own restore() to match the save() at the top.
        p->restore();
        return;
    }

    // Bubble: the bottom corner on the sender's side is the small one.
    const bool smallOnRight = l.mine != rtl;
    const QColor fill = l.mine ? t.palette.primary : MessageColors::otherBubble();
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    // mine != rtl puts the small corner on the right for own messages in left-to-right layouts and
    // for others' in right-to-left ones, and on the left in the other two cases.
    p->drawPath(bubblePath(QRectF(box), smallOnRight));

    // Takes off the padding that layoutRow() added around the content, so the stored rectangles
    // fit again.
    const QRect content = box.adjusted(sz.padH, sz.padV, -sz.padH, -sz.padV);
    // Parts of the content start at the reading edge of the content box.
    const auto place = [&](const QRect &r) {
        return QStyle::visualRect(option.direction, QRect(QPoint(0, 0), content.size()), r)
            .translated(content.topLeft());
    };
    const QColor textColor = l.mine ? t.colors.onBrand : t.palette.onSurface;

    if (!l.name.isEmpty()) {
        TextStyle style = t.text.bodySmall;
        style.weight = sz.nameWeight;
        p->setFont(style.font());
        // The brand blue as text: its light tint in the dark theme, where the deep blue would not read.
        p->setPen(t.colors.brandForeground);
        p->drawText(place(l.nameRect), Qt::AlignLeading | Qt::AlignVCenter, l.name);
    }
    const QFont fileFont = TextStyle{textColor, sz.fileFontSize, sz.regularWeight}.font();
    for (const AttachmentEntry &e : l.entries) {
        const QRect r = place(e.rect);
        if (e.image) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(r), sz.imageRadius, sz.imageRadius);
            // The rounded clip is for this picture only; without the inner save() and restore() it
            // would cut off everything drawn after it.
            p->save();
            p->setClipPath(clip);
            // With no image store the state counts as failed: the placeholder is drawn and nothing
            // is requested.
            const AttachmentImages::State state = m_images ? m_images->state(e.url) : AttachmentImages::State::failed;
            if (state == AttachmentImages::State::ready) {
                // Cropped to fill the box, centred.
                const QPixmap pix = m_images->pixmap(e.url);
                // Scaled until both sides cover the box. A picture of 800 by 400 in a box of 200
                // by 150 becomes 300 by 150, and the clip hides 50 pixels at each side.
                const QSizeF scaled = QSizeF(pix.size()).scaled(QSizeF(r.size()), Qt::KeepAspectRatioByExpanding);
                const QRectF target(r.center().x() - scaled.width() / 2.0, r.center().y() - scaled.height() / 2.0,
                                    scaled.width(), scaled.height());
                p->setRenderHint(QPainter::SmoothPixmapTransform);
                p->drawPixmap(target, pix, QRectF(pix.rect()));
            } else {
                // Stands in for every state but ready; only the state none also starts a request,
                // so repaints during loading do not ask again.
                QColor placeholder = t.palette.onSurface;
                placeholder.setAlphaF(sz.placeholderAlpha);
                p->fillRect(r, placeholder);
                MaterialIcon::paint(*p, r, QStringLiteral("image"), MaterialIcon::Style::Outlined, sz.placeholderIcon,
                                    l.mine ? t.colors.onBrandFaint : t.palette.mutedText);
                if (state == AttachmentImages::State::none && m_images)
                    const_cast<AttachmentImages *>(m_images.data())->request(e.url); // fetched when first seen
            }
            p->restore();
        } else {
            // Centred on the entry's height while still left to right, then mirrored, so the icon
            // leads the name in both directions.
            const QRect icon = place(
                QRect(e.rect.left(), e.rect.top() + (e.rect.height() - sz.fileIcon) / 2, sz.fileIcon, sz.fileIcon));
            MaterialIcon::paint(*p, icon, QStringLiteral("insert_drive_file"), MaterialIcon::Style::Outlined,
                                sz.fileIcon, l.mine ? t.colors.onBrand : t.palette.mutedText);
            QFont f = fileFont;
            f.setUnderline(true);
            p->setFont(f);
            p->setPen(textColor);
            // The icon's share is cut off at the left before mirroring, which puts the name on the
            // icon's other side in right-to-left layouts.
            p->drawText(place(e.rect.adjusted(sz.fileIcon + sz.fileIconGap, 0, 0, 0)),
                        Qt::AlignLeading | Qt::AlignVCenter, e.name);
        }
    }
    if (l.hasBody) {
        p->setPen(textColor);
        // The block keeps its place mirrored with the layout; its lines keep their own direction.
        QPointF at = content.topLeft() + l.bodyAt;
        // The distance from the left becomes the distance from the right: in a content box of 200,
        // a body 120 wide at 0 moves to 80.
        if (rtl)
            at.setX(content.left() + content.width() - l.bodyAt.x() - l.bodyWidth);
        l.body.draw(p, at);
    }
    if (!l.time.isEmpty()) {
        p->setFont(TextStyle{textColor, sz.timeFontSize, sz.regularWeight}.font());
        // The time has its own muted colour for each side, so it replaces the text colour used for
        // the body.
        p->setPen(l.mine ? MessageColors::mineTime() : MessageColors::otherTime());
        p->drawText(place(l.timeRect), Qt::AlignLeading | Qt::AlignVCenter, l.time);
    }
    p->restore();
}
