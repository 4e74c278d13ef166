/*
 * Paints a fixed-height header: a diagonal gradient, an icon badge, and two lines of text beside
 * it. setTexts stores the strings, mirrors them into the accessibility properties and schedules a
 * repaint; paintEvent then computes the whole layout afresh from the current size, theme and
 * layout direction, so nothing about geometry or colour is cached between paints.
 */
#include "features/tutor/widgets/tutor_header_panel.h"

#include "core/localization/bidi.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kPad = 16;
constexpr int kBadge = 44;
constexpr int kBadgeRadius = 12;
constexpr int kBadgeIcon = 24;
} // namespace

TutorHeaderPanel::TutorHeaderPanel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TutorHeaderPanel::setTexts(const QString &title, const QString &status)
{
    // Setting the same pair again costs neither a repaint nor an accessibility update.
    if (title == m_title && status == m_status)
        return;
    m_title = title;
    m_status = status;
    setAccessibleName(title);
    setAccessibleDescription(status);
    update();
}

// The height is 44 + 2 * 16 = 76, which the Fixed vertical policy makes binding in a layout; only
// the width can grow.
QSize TutorHeaderPanel::sizeHint() const { return {400, kBadge + 2 * kPad}; }

QSize TutorHeaderPanel::minimumSizeHint() const { return {120, kBadge + 2 * kPad}; }

void TutorHeaderPanel::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, AppTheme::current().colors.tutorGradientStart);
    g.setColorAt(1, AppTheme::current().colors.tutorGradientEnd);
    p.fillRect(rect(), g);

    const QRect full = rect();
    QRect badge(kPad, (height() - kBadge) / 2, kBadge, kBadge);
    // Rectangles are laid out left to right and then mirrored: in a 400 wide right-to-left panel
    // the badge moves from x = 16 to x = 400 - 16 - 44 = 340.
    badge = QStyle::visualRect(layoutDirection(), full, badge);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().colors.onBrandBadge);
    p.drawRoundedRect(badge, kBadgeRadius, kBadgeRadius);
    MaterialIcon::paint(p, badge, QStringLiteral("auto_awesome"), MaterialIcon::Style::Filled, kBadgeIcon,
                        AppTheme::current().colors.onBrand, false);

    QFont titleFont = t.text.titleMedium.font();
    // The weight must be set before the metrics are taken, or the title would be measured and
    // elided at another width than it is drawn.
    titleFont.setWeight(QFont::Bold);
    QFont statusFont = t.text.bodySmall.font();
    const QFontMetrics tfm(titleFont);
    const QFontMetrics sfm(statusFont);
    const int textLeft = kPad + kBadge + t.spacing.md;
    // Clamped so that a panel narrower than badge and padding gives an empty text area, not a
    // negative width.
    const int textW = std::max(0, width() - textLeft - kPad);
    const int blockH = tfm.height() + 2 + sfm.height();
    const int top = (height() - blockH) / 2;
    QRect titleRect(textLeft, top, textW, tfm.height());
    QRect statusRect(textLeft, top + tfm.height() + 2, textW, sfm.height());
    titleRect = QStyle::visualRect(layoutDirection(), full, titleRect);
    statusRect = QStyle::visualRect(layoutDirection(), full, statusRect);
    p.setPen(AppTheme::current().colors.onBrand);
    p.setFont(titleFont);
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
               bidi::ownDirection(tfm.elidedText(m_title, Qt::ElideRight, textW)));
    p.setPen(AppTheme::current().colors.onBrandSecondary);
    p.setFont(statusFont);
    p.drawText(statusRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
               sfm.elidedText(m_status, Qt::ElideRight, textW));
}
