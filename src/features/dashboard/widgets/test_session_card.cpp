#include "features/dashboard/widgets/test_session_card.h"

#include "core/localization/bidi.h"
#include "core/models/display_rules.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/status_colors.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr int kPadding = 14;
constexpr int kScoreBox = 50;
constexpr int kRadius = 14;

QRectF mirrored(const QRectF &outer, const QRectF &r, bool rtl)
{
    return rtl ? QRectF(outer.left() + outer.right() - r.right(), r.top(), r.width(), r.height()) : r;
}

} // namespace

TestSessionCard::TestSessionCard(TestSession session, QWidget *parent) : QWidget(parent), m_session(std::move(session))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
    retranslate();
}

QString TestSessionCard::scoreText() const
{
    return QString::number(display_rules::safeRound(m_session.scorePercentage)) + QLatin1Char('%');
}

QString TestSessionCard::dateText() const { return display_rules::formatDate(m_session.completedAt); }

void TestSessionCard::retranslate()
{
    setAccessibleName(QStringLiteral("%1, %2, %3/%4, %5")
                          .arg(m_session.title, scoreText())
                          .arg(m_session.correctAnswers)
                          .arg(m_session.totalQuestions)
                          .arg(dateText()));
    update();
}

void TestSessionCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = AppTheme::current();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme.card.border, 1));
    p.setBrush(AppColors::tileBackground(theme.dark));
    p.drawRoundedRect(tile, kRadius, kRadius);

    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QColor scoreColor = status_colors::scoreColor(m_session.scorePercentage);
    const QRectF box
        = mirrored(inner, QRectF(inner.left(), inner.center().y() - kScoreBox / 2.0, kScoreBox, kScoreBox), rtl);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withAlpha(scoreColor, 0.1));
    p.drawRoundedRect(box, 12, 12);
    p.setPen(scoreColor);
    p.setFont(TextStyle{QColor(), 15, 700}.font());
    p.drawText(box, Qt::AlignCenter, scoreText());

    const qreal chevronW = 22;
    const qreal textLeft = inner.left() + kScoreBox + 12;
    const qreal textRight = inner.right() - chevronW - 8;
    const qreal textW = qMax<qreal>(0, textRight - textLeft);
    // Lines are cut to their width already; a script face with a taller line box than the row
    // (Urdu's Nastaliq, also used for Latin words) is drawn whole rather than clipped at the baseline.
    const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip;

    const QFont titleFont = TextStyle{QColor(), 15, 600}.font();
    p.setFont(titleFont);
    p.setPen(theme.palette.onSurface);
    const QRectF titleRect = mirrored(inner, QRectF(textLeft, inner.top() + 2, textW, 22), rtl);
    p.drawText(titleRect, align,
               bidi::ownDirection(QFontMetricsF(titleFont).elidedText(m_session.title, Qt::ElideRight, textW)));

    // Correct answers and the date.
    const QFont small = TextStyle{QColor(), 12, 500}.font();
    const QFontMetricsF fm(small);
    p.setFont(small);
    const qreal rowY = inner.top() + 28;
    qreal x = textLeft;
    auto item = [&](const QString &icon, const QColor &iconColor, const QString &text) {
        MaterialIcon::paint(p, mirrored(inner, QRectF(x, rowY + 2, 16, 16), rtl), icon, MaterialIcon::Style::Filled, 16,
                            iconColor, rtl);
        x += 20;
        const qreal w = qMin(fm.horizontalAdvance(text) + 1, qMax<qreal>(0, textRight - x));
        p.setPen(theme.palette.mutedText);
        p.drawText(mirrored(inner, QRectF(x, rowY, w, 20), rtl), align, fm.elidedText(text, Qt::ElideRight, w));
        x += w + 14;
    };
    item(QStringLiteral("check_circle"), status_colors::green(),
         QStringLiteral("%1/%2").arg(m_session.correctAnswers).arg(m_session.totalQuestions));
    item(QStringLiteral("calendar_today"), theme.palette.mutedText, dateText());

    MaterialIcon::paint(p, mirrored(inner, QRectF(inner.right() - chevronW, inner.center().y() - 11, 22, 22), rtl),
                        QStringLiteral("chevron_right"), MaterialIcon::Style::Filled, 22, theme.palette.faintText, rtl);
}
