#include "features/courses/widgets/course_header.h"

#include "core/localization/bidi.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/icon_button.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

namespace {
// The caption buttons are drawn over the top-right corner of every page.
constexpr int kCaptionGap = 200;
} // namespace

CourseHeader::CourseHeader(QWidget *parent)
    : QWidget(parent), m_back(new IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), this))
{
    m_back->setIconColor(AppTheme::current().colors.onBrand);
    setFixedHeight(kExpanded);
    connect(m_back, &QAbstractButton::clicked, this, &CourseHeader::backRequested);
}

void CourseHeader::setCourse(const QString &title, const QColor &color, const QString &iconName)
{
    m_title = title;
    m_color = color;
    m_icon = iconName;
    setAccessibleName(title);
    update();
}

void CourseHeader::setScrollOffset(int offset) { setFixedHeight(qBound(kCollapsed, kExpanded - offset, kExpanded)); }

void CourseHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_back->move(QStyle::visualRect(layoutDirection(), rect(), QRect(QPoint(8, 8), m_back->size())).topLeft());
}

void CourseHeader::paintEvent(QPaintEvent *)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // 0 expanded, 1 collapsed.
    const qreal t = qreal(kExpanded - height()) / (kExpanded - kCollapsed);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(1, AppColors::withAlpha(m_color, m_color.alphaF() * 0.8));
    p.fillRect(rect(), AppTheme::current().palette.surface);
    p.fillRect(rect(), gradient);

    if (t < 1) {
        const int size = 80;
        QColor faint(255, 255, 255);
        faint.setAlphaF(float(0.3 * (1 - t)));
        const QRectF iconRect(width() / 2.0 - size / 2.0, height() / 2.0 - size / 2.0, size, size);
        MaterialIcon::paint(p, iconRect, m_icon, MaterialIcon::Style::Filled, size, faint, rtl);
    }

    // The title moves from the bottom of the expanded header into the bar beside the back button.
    const qreal pixel = 22 - 4 * t;
    QFont font = TextStyle{QColor(), int(std::lround(pixel)), 700}.font();
    p.setFont(font);
    p.setPen(AppTheme::current().colors.onBrand);
    const qreal left = 16 + (56 - 16) * t;
    const qreal right = width() - (t > 0.5 ? kCaptionGap : 16);
    const qreal baseline = (height() - 18) * (1 - t) + (kCollapsed / 2.0) * t;
    QRectF titleRect(left, baseline - 16, qMax<qreal>(0, right - left), 32);
    if (rtl)
        titleRect.moveLeft(width() - titleRect.right());
    const QString shown = QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, titleRect.width());
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               bidi::ownDirection(shown));
}
