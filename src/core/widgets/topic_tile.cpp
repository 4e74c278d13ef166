/*
 * Paints a topic tile and words its status with functions that keep no state of their own: the
 * result follows from the topic, the flags, the theme and the language. statusOf() picks the
 * single status, and statusText(), paint() and accessibleName() build on it, so the picture and
 * the spoken name agree. paint() works out positions as if reading left to right, and place()
 * mirrors the rectangles for right-to-left layouts.
 */
#include "core/widgets/topic_tile.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/models/display_rules.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/status_colors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace topic_tile {

namespace {

constexpr int kTitleLineHeight = 20;
constexpr int kChipHeight = 24;
constexpr int kChipPadH = 8;
constexpr int kBarHeight = 6;
constexpr int kGap = 8;

QFont chipFont() { return TextStyle{QColor(), 12, 600}.font(); }

QFont statusFont() { return TextStyle{QColor(), 12, 500}.font(); }

// Mirrors a rect inside `outer` for right-to-left layouts.
QRectF place(const QRectF &outer, const QRectF &r, bool rtl)
{
    if (!rtl)
        return r;
    // The distance to the right edge becomes the distance to the left one. With an outer rect from
    // 14 to 286, a rect from 14 to 74 moves to 14 + 286 - 74 = 226 and ends at 286.
    return QRectF(outer.left() + outer.right() - r.right(), r.top(), r.width(), r.height());
}

// Draws a chip starting at `x` (reading start) and returns its width.
qreal drawChip(QPainter &p, const QRectF &inner, qreal x, qreal y, const QString &text, const QColor &color, bool rtl)
{
    const QFont font = chipFont();
    const QFontMetricsF fm(font);
    // The padding counts on both sides: a 50 px text makes a 66 px chip. The gap after the chip is
    // left to the caller.
    const qreal w = fm.horizontalAdvance(text) + 2 * kChipPadH;
    const QRectF chip = place(inner, QRectF(x, y, w, kChipHeight), rtl);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withAlpha(color, 0.1));
    p.drawRoundedRect(chip, 8, 8);
    p.setPen(color);
    p.setFont(font);
    p.drawText(chip, Qt::AlignCenter, text);
    return w;
}

} // namespace

Status statusOf(const Topic &topic, Flags flags)
{
    // The order is the priority: progress above zero hides a review reason, and a review reason
    // hides "ready to start". With showProgress set, a topic at 0% and without a shown reason has
    // no status at all.
    if (flags.showProgress && topic.completionPercentage > 0)
        return Status::progress;
    if (flags.showReviewReason && topic.reviewReason)
        return Status::reviewReason;
    if (!flags.showProgress)
        return Status::readyToStart;
    return Status::none;
}

QString statusText(const Topic &topic, Flags flags)
{
    const AppLocalizations &t = AppLocalizations::current();
    switch (statusOf(topic, flags)) {
    case Status::progress:
        return QString::number(display_rules::safeRound(topic.completionPercentage)) + QStringLiteral("% ")
            + t.get(u"complete");
    case Status::reviewReason:
        // The dereference relies on statusOf() returning reviewReason only when the topic has one.
        return display_rules::reviewReasonText(*topic.reviewReason);
    case Status::readyToStart:
        return t.get(u"ready_to_start_status");
    case Status::none:
        break;
    }
    return {};
}

// The same condition as Status::progress in statusOf(), so the bar and the percentage appear
// together; change both or neither.
bool showsBar(const Topic &topic, Flags flags) { return flags.showProgress && topic.completionPercentage > 0; }

QFont titleFont() { return TextStyle{QColor(), 15, 600}.font(); }

QStringList titleLines(const QString &title, int innerWidth) { return elidedLines(title, titleFont(), innerWidth, 2); }

void paint(QPainter &p, const QRectF &rect, const Topic &topic, Flags flags, Interaction interaction, bool rtl,
           const QStringList *lines)
{
    const ThemeTokens &theme = AppTheme::current();
    const AppLocalizations &t = AppLocalizations::current();
    // Pen, brush, font and render hint are changed below; the matching restore() hands the painter
    // back as it came, ready for the next tile.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Half a pixel inwards, the 1 px border covers whole pixels and stays inside rect instead of
    // straddling its edge.
    const QRectF tile = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme.card.border, 1));
    p.setBrush(AppColors::tileBackground(theme.dark));
    p.drawRoundedRect(tile, kRadius, kRadius);
    if (interaction.hovered || interaction.pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(theme.palette.onSurface, interaction.pressed ? 0.08 : 0.04));
        p.drawRoundedRect(tile, kRadius, kRadius);
    }

    const QRectF inner = rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);

    // Title.
    QStringList computed;
    // Cached lines must have been cut for the width of inner, which is the rect's width less 28
    // px, because nothing is wrapped or elided when they are drawn.
    if (!lines) {
        computed = titleLines(topic.title, int(inner.width()));
        lines = &computed;
    }
    p.setFont(titleFont());
    p.setPen(theme.palette.onSurface);
    // AlignAbsolute makes left and right literal. Without it, the right-to-left text direction set
    // below would swap them, and the title would land on the wrong side.
    QTextOption titleOption(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    titleOption.setWrapMode(QTextOption::NoWrap);
    titleOption.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // Each line is centred on its slot in a box three slots tall: this overload of drawText clips to
    // its box, and a face with a tall line (Nastaliq) would otherwise lose the descenders.
    for (int i = 0; i < lines->size(); ++i)
        p.drawText(QRectF(inner.left(), inner.top() + (i - 1) * kTitleLineHeight, inner.width(), 3 * kTitleLineHeight),
                   bidi::ownDirection(lines->at(i)), titleOption);

    // Chips and status.
    const qreal rowY = inner.top() + 2 * kTitleLineHeight + kGap;
    // The row lies 48 px below the inner top even under a one-line title. In a 118 px tile the
    // inner height is 90: chips take 48 to 72 and the bar 84 to 90. x counts from the reading
    // start, also in right-to-left tiles.
    qreal x = inner.left();
    x += drawChip(p, inner, x, rowY, t.get(u"grade_text") + QLatin1Char(' ') + QString::number(topic.gradeLevel),
                  status_colors::purple(), rtl)
        + 6;
    x += drawChip(p, inner, x, rowY, t.get(u"difficulty") + QLatin1Char(' ') + QString::number(topic.difficultyLevel),
                  status_colors::difficultyColor(topic.difficultyLevel), rtl)
        + kGap;

    const Status status = statusOf(topic, flags);
    if (status != Status::none) {
        const QString text = statusText(topic, flags);
        QString icon;
        QColor iconColor;
        QColor textColor = theme.palette.mutedText;
        if (status == Status::reviewReason) {
            icon = QStringLiteral("warning_amber");
            iconColor = status_colors::amber();
            textColor = iconColor;
        } else if (status == Status::readyToStart) {
            icon = QStringLiteral("star");
            iconColor = status_colors::gold();
        } else {
            textColor = status_colors::progressColor(topic.completionPercentage);
        }
        const QFont font = statusFont();
        const QFontMetricsF fm(font);
        const qreal iconW = icon.isEmpty() ? 0 : 18;
        // What the chips and the icon leave over: with the inner right edge at 286, x at 190 and
        // an icon, 286 - 190 - 18 = 78 px. Wide chips can make it negative, hence the qMax()
        // below.
        const qreal room = inner.right() - x - iconW;
        const QString shown = fm.elidedText(text, Qt::ElideRight, qMax<qreal>(0, room));
        const qreal textW = fm.horizontalAdvance(shown);
        // Pushed to the reading end of the row.
        const qreal textX = inner.right() - textW;
        // The 16 px icon goes before the text in reading order, with 2 of its 18 px as the gap; 4
        // px down centres it in the 24 px row.
        if (!icon.isEmpty())
            MaterialIcon::paint(p, place(inner, QRectF(textX - iconW, rowY + 4, 16, 16), rtl), icon,
                                MaterialIcon::Style::Filled, 16, iconColor, rtl);
        p.setFont(font);
        p.setPen(textColor);
        p.drawText(place(inner, QRectF(textX, rowY, textW + 1, kChipHeight), rtl), Qt::AlignVCenter | Qt::AlignLeft,
                   shown);
    }

    // Progress bar.
    if (showsBar(topic, flags)) {
        // Measured from the bottom, so the bar's place does not depend on the rows above it.
        const QRectF track(inner.left(), inner.bottom() - kBarHeight, inner.width(), kBarHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.palette.border);
        p.drawRoundedRect(track, kBarHeight / 2.0, kBarHeight / 2.0);
        const qreal share = display_rules::safePercentage(topic.completionPercentage);
        if (share > 0) {
            // share is a fraction of the track: 0.45 of 272 px fills 122.4 px. Mirroring inside
            // the track makes the bar grow from the right in right-to-left tiles.
            const QRectF fill = place(track, QRectF(track.left(), track.top(), track.width() * share, kBarHeight), rtl);
            p.setBrush(status_colors::progressColor(topic.completionPercentage));
            p.drawRoundedRect(fill, kBarHeight / 2.0, kBarHeight / 2.0);
        }
    }

    // Drawn last, so that neither the background nor the hover tint covers the ring.
    if (interaction.focused)
        KitPaint::focusRing(p, tile, kRadius);
    p.restore();
}

QString accessibleName(const Topic &topic, Flags flags)
{
    const AppLocalizations &t = AppLocalizations::current();
    // The grade and difficulty texts are composed as on the chips in paint(); a change to one
    // belongs in the other. With no status the name ends after the difficulty, without a trailing
    // comma.
    QStringList parts{topic.title, t.get(u"grade_text") + QLatin1Char(' ') + QString::number(topic.gradeLevel),
                      t.get(u"difficulty") + QLatin1Char(' ') + QString::number(topic.difficultyLevel)};
    const QString status = statusText(topic, flags);
    if (!status.isEmpty())
        parts.append(status);
    return parts.join(QStringLiteral(", "));
}

} // namespace topic_tile
