/*
 * Paints one test result by hand, without child widgets. All positions are worked out for a
 * left-to-right row of score square, text column and chevron, and each rectangle goes through
 * mirrored() just before drawing, so one set of sums serves both directions. The score and date
 * texts come from the same methods for painting and for the accessible name.
 */
#include "features/dashboard/widgets/test_session_card.h"

#include "core/localization/bidi.h"
#include "core/models/display_rules.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/status_colors.h"
#include "features/dashboard/widgets/dashboard_metrics.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

namespace m = dashboard_metrics::test_session_card;

// Flips r inside outer by swapping its distances to the left and right edges; size and height
// position stay. With outer from 10 to 310, a box from 10 to 60 starts at 10 + 310 - 60 = 260 and
// ends at 310.
QRectF mirrored(const QRectF &outer, const QRectF &r, bool rtl)
{
    return rtl ? QRectF(outer.left() + outer.right() - r.right(), r.top(), r.width(), r.height()) : r;
}

} // namespace

TestSessionCard::TestSessionCard(TestSession session, QWidget *parent) : QWidget(parent), m_session(std::move(session))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
    // Reads m_session for the accessible name, so it needs the session already moved in.
    retranslate();
}

QString TestSessionCard::scoreText() const
{
    return QString::number(display_rules::safeRound(m_session.scorePercentage)) + QLatin1Char('%');
}

QString TestSessionCard::dateText() const { return display_rules::formatDate(m_session.completedAt); }

void TestSessionCard::retranslate()
{
    // Gives, for example, "Algebra, 80%, 8/10, Today".
    setAccessibleName(QStringLiteral("%1, %2, %3/%4, %5")
                          .arg(m_session.title, scoreText())
                          .arg(m_session.correctAnswers)
                          .arg(m_session.totalQuestions)
                          .arg(dateText()));
    // paintEvent asks for the date text afresh each time, so a repaint is enough to show it in a
    // new language.
    update();
}

void TestSessionCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = AppTheme::current();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen 1 pixel wide is centred on its path. Half a pixel inwards, the border fills whole
    // pixels and is not cut at the widget's edge.
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme.card.border, 1));
    p.setBrush(AppColors::tileBackground(theme.dark));
    p.drawRoundedRect(tile, m::kRadius, m::kRadius);

    const int pad = m::padding();
    const QRectF inner = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    const QColor scoreColor = status_colors::scoreColor(m_session.scorePercentage);
    // The square is centred on the height: at 78 pixels the centre is 39, so it runs from 39 - 25
    // = 14 to 64.
    const QRectF box = mirrored(
        inner, QRectF(inner.left(), inner.center().y() - m::kScoreBox / 2.0, m::kScoreBox, m::kScoreBox), rtl);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withAlpha(scoreColor, m::kScoreTint));
    p.drawRoundedRect(box, m::kScoreRadius, m::kScoreRadius);
    p.setPen(scoreColor);
    p.setFont(TextStyle{QColor(), m::kScoreFontSize, m::kScoreWeight}.font());
    p.drawText(box, Qt::AlignCenter, scoreText());

    const qreal chevronW = m::kChevron;
    const qreal textLeft = inner.left() + m::kScoreBox + m::textGap();
    const qreal textRight = inner.right() - chevronW - m::chevronGap();
    // On a very narrow card the score and the chevron can take all the room; the width then stays
    // at 0 instead of going negative.
    const qreal textW = qMax<qreal>(0, textRight - textLeft);
    // Lines are cut to their width already; a script face with a taller line box than the row
    // (Urdu's Nastaliq, also used for Latin words) is drawn whole rather than clipped at the baseline.
    const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip;

    const QFont titleFont = TextStyle{QColor(), m::kTitleFontSize, m::kTitleWeight}.font();
    p.setFont(titleFont);
    p.setPen(theme.palette.onSurface);
    const QRectF titleRect = mirrored(inner, QRectF(textLeft, inner.top() + m::titleDrop(), textW, m::kTitleLine), rtl);
    // The side in align is already chosen from rtl. AlignAbsolute stops Qt from swapping left and
    // right once more in a right-to-left layout.
    p.drawText(titleRect, align,
               bidi::ownDirection(QFontMetricsF(titleFont).elidedText(m_session.title, Qt::ElideRight, textW)));

    // Correct answers and the date.
    const QFont small = TextStyle{QColor(), m::kDetailFontSize, m::kDetailWeight}.font();
    const QFontMetricsF fm(small);
    p.setFont(small);
    const qreal rowY = inner.top() + m::kDetailTop;
    qreal x = textLeft;
    // Draws one icon with its text and moves x past both, so the order of the calls is the order
    // on the row. x stays in left-to-right terms; mirroring happens only in the rectangles drawn.
    auto item = [&](const QString &icon, const QColor &iconColor, const QString &text) {
        MaterialIcon::paint(p,
                            mirrored(inner, QRectF(x, rowY + m::kDetailIconDrop, m::kDetailIcon, m::kDetailIcon), rtl),
                            icon, MaterialIcon::Style::Filled, m::kDetailIcon, iconColor, rtl);
        x += m::kDetailIconAdvance;
        // The extra pixel keeps a text that fits from being cut through rounding. A text 60 wide
        // with 50 left gets min(61, 50) = 50 and is elided; with nothing left the width is 0.
        const qreal w = qMin(fm.horizontalAdvance(text) + 1, qMax<qreal>(0, textRight - x));
        p.setPen(theme.palette.mutedText);
        p.drawText(mirrored(inner, QRectF(x, rowY, w, m::kDetailLine), rtl), align,
                   fm.elidedText(text, Qt::ElideRight, w));
        x += w + m::detailGap();
    };
    item(QStringLiteral("check_circle"), status_colors::green(),
         QStringLiteral("%1/%2").arg(m_session.correctAnswers).arg(m_session.totalQuestions));
    item(QStringLiteral("calendar_today"), theme.palette.mutedText, dateText());

    // Takes the strip at the trailing edge that textRight kept free, so the texts' rectangles end
    // before it.
    MaterialIcon::paint(
        p,
        mirrored(inner,
                 QRectF(inner.right() - chevronW, inner.center().y() - m::kChevron / 2, m::kChevron, m::kChevron), rtl),
        QStringLiteral("chevron_right"), MaterialIcon::Style::Filled, m::kChevron, theme.palette.faintText, rtl);
}
