/*
 * Turns one course topic into a clickable row whose look is drawn by hand in paintEvent, without
 * labels or layouts. The constructor stores the topic, its place and the course's colour, then
 * calls retranslate, which builds the name that screen readers announce. Painting works out its
 * rectangles as if for a left-to-right language and mirrors them afterwards. A click, by mouse or
 * keyboard, leaves as tapped with the topic's id. badgeText feeds both the accessible name and the
 * drawn badge, so the two agree.
 */
#include "features/courses/widgets/node_row.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"
#include "features/courses/widgets/course_visuals.h"
#include "features/courses/widgets/courses_metrics.h"
#include "features/lesson/export/lesson_warmup.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace m = courses_metrics::node_row;

NodeRow::NodeRow(CourseNode node, int position, QColor courseColor, QWidget *parent)
    : QAbstractButton(parent),
      m_node(std::move(node)),
      m_position(position),
      m_color(courseColor),
      m_interaction(new InteractionTracker(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT tapped(m_node.nodeId); });
    lesson_warmup::watchIntent(this);
    retranslate();
}

QString NodeRow::badgeText() const
{
    // The test is for a missing level, not for zero: a level of 0 still gets a badge.
    if (!m_node.difficultyLevel)
        return {};
    return AppLocalizations::current().get(u"difficulty") + QLatin1Char(' ') + QString::number(*m_node.difficultyLevel);
}

void NodeRow::retranslate()
{
    setText(m_node.title);
    // Position 3 with a category and level 2 gives a name like "3, Fractions, Numbers, Difficulty
    // 2"; a missing category or level adds no empty part.
    QStringList parts{QString::number(m_position), m_node.title};
    if (m_node.category)
        parts.append(*m_node.category);
    if (!badgeText().isEmpty())
        parts.append(badgeText());
    setAccessibleName(parts.join(QStringLiteral(", ")));
    update();
}

void NodeRow::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it stays sharp under
    // antialiasing and is not cut at the widget's edge.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(t.card.border, 1));
    p.setBrush(t.card.background);
    p.drawRoundedRect(body, m::kRadius, m::kRadius);
    if (m_interaction->hovered() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(t.palette.onSurface,
                                        isDown() ? courses_metrics::kPressedWash : courses_metrics::kHoverWash));
        p.drawRoundedRect(body, m::kRadius, m::kRadius);
    }
    const QRect inner = rect().adjusted(m::padding(), 0, -m::padding(), 0);
    // Mirrors a rectangle inside inner when the layout runs right to left. All positions below are
    // therefore computed left to right, and each must pass through here once.
    auto visual = [&](const QRect &r) { return QStyle::visualRect(layoutDirection(), inner, r); };
    // Lines are cut to their width already; a script face with a taller line box than the row
    // (Urdu's Nastaliq, also used for Latin words) is drawn whole rather than clipped at the baseline.
    const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip;
    const QColor accent = course_visuals::inkOn(m_color, t.card.background);

    const QRect number = visual(QRect(inner.left(), inner.center().y() - m::kNumber / 2, m::kNumber, m::kNumber));
    p.setPen(Qt::NoPen);
    // The tint scales the colour's own alpha: an opaque course colour is filled at 0.1, a
    // half-transparent one at 0.05.
    p.setBrush(AppColors::withAlpha(m_color, m::kNumberTint * m_color.alphaF()));
    p.drawRoundedRect(QRectF(number), m::kNumberRadius, m::kNumberRadius);
    p.setPen(accent);
    p.setFont(TextStyle{QColor(), m::kNumberFontSize, m::kNumberWeight}.font());
    p.drawText(number, Qt::AlignCenter, QString::number(m_position));

    const int chevronW = m::kChevron;
    const QString badge = badgeText();
    const QFont badgeFont = TextStyle{QColor(), m::kBadgeFontSize, m::kBadgeWeight}.font();
    // Zero means no badge, both for the text width below and for drawing. With a badge the padding
    // keeps the width above zero, and difficultyLevel is then known to hold a value.
    const int badgeW = badge.isEmpty() ? 0 : int(QFontMetricsF(badgeFont).horizontalAdvance(badge)) + m::kBadgePadding;
    const int textLeft = inner.left() + m::kNumber + m::textGap();
    const int textRight = inner.right() - chevronW - m::chevronGap() - (badgeW ? badgeW + m::badgeGap() : 0);
    // On a very narrow row the fixed parts can use up all the space; the width then stops at 0
    // instead of going negative.
    const int textW = qMax(0, textRight - textLeft);

    const QFont titleFont = TextStyle{QColor(), m::kTitleFontSize, m::kTitleWeight}.font();
    p.setFont(titleFont);
    p.setPen(t.palette.onSurface);
    const bool hasCategory = m_node.category.has_value();
    // In a row 72 high the centre is y 35: with a category the title starts at 15, alone it starts
    // at 24 and sits in the middle.
    const QRect titleRect = visual(
        QRect(textLeft, hasCategory ? inner.center().y() - m::kTitleRise : inner.center().y() - m::kTitleLine / 2,
              textW, m::kTitleLine));
    p.drawText(titleRect, align,
               bidi::ownDirection(QFontMetricsF(titleFont).elidedText(m_node.title, Qt::ElideRight, textW)));
    if (hasCategory) {
        const QFont small = TextStyle{QColor(), m::kCategoryFontSize, m::kCategoryWeight}.font();
        p.setFont(small);
        p.setPen(t.palette.mutedText);
        p.drawText(visual(QRect(textLeft, inner.center().y() + m::categoryDrop(), textW, m::kCategoryLine)), align,
                   bidi::ownDirection(QFontMetricsF(small).elidedText(*m_node.category, Qt::ElideRight, textW)));
    }
    if (badgeW) {
        const QColor c = course_visuals::difficultyColor(*m_node.difficultyLevel);
        const QRect badgeRect = visual(QRect(inner.right() - chevronW - m::chevronGap() - badgeW,
                                             inner.center().y() - m::kBadgeHeight / 2, badgeW, m::kBadgeHeight));
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(c, m::kBadgeTint));
        p.drawRoundedRect(QRectF(badgeRect), m::kBadgeRadius, m::kBadgeRadius);
        p.setPen(c);
        p.setFont(badgeFont);
        p.drawText(badgeRect, Qt::AlignCenter, badge);
    }
    MaterialIcon::paint(
        p,
        QRectF(visual(QRect(inner.right() - chevronW, inner.center().y() - m::kChevron / 2, m::kChevron, m::kChevron))),
        QStringLiteral("chevron_right"), MaterialIcon::Style::Filled, m::kChevron, t.palette.faintText, rtl);
    if (m_interaction->keyboardFocus() && hasFocus())
        KitPaint::focusRing(p, body, m::kRadius);
}

void NodeRow::keyPressEvent(QKeyEvent *event)
{
    // The button class itself clicks on Space; this adds Return and Enter. Returning early keeps
    // the handled key from the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
