/*
 * Draws a course header whose height is its only collapse state. setScrollOffset() turns the
 * scroll position into a height, the resize leads to a repaint, and paintEvent() works back from
 * the height to a progress value that drives the icon's fade and the title's size and position.
 * The owner sets the width and feeds in the scroll offset; the back button only emits
 * backRequested.
 */
#include "features/courses/widgets/course_header.h"

#include "core/localization/bidi.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/icon_button.h"
#include "features/courses/widgets/courses_metrics.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

namespace {
// The caption buttons are drawn over the top-right corner of every page.
constexpr int kCaptionGap = 200;
namespace m = courses_metrics::course_header;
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

// One pixel of scroll takes one pixel of height: offset 100 gives 100, and from 144 on it stays at
// 56. A negative offset stays at 200.
void CourseHeader::setScrollOffset(int offset) { setFixedHeight(qBound(kCollapsed, kExpanded - offset, kExpanded)); }

void CourseHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Repeated on each resize because in right-to-left layouts the button sits 8 pixels from the
    // right edge, which moves with the width.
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
    gradient.setColorAt(1, AppColors::withAlpha(m_color, m_color.alphaF() * m::kGradientEndAlpha));
    // The gradient's far end is translucent, so the surface colour has to be painted under it
    // first.
    p.fillRect(rect(), AppTheme::current().palette.surface);
    p.fillRect(rect(), gradient);

    // Fully collapsed, the icon's alpha would be 0, so it is skipped.
    if (t < 1) {
        const int size = m::kWatermark;
        QColor faint = AppTheme::current().colors.onBrand; // the title's white, faded
        faint.setAlphaF(float(m::kWatermarkAlpha * (1 - t)));
        const QRectF iconRect(width() / 2.0 - size / 2.0, height() / 2.0 - size / 2.0, size, size);
        MaterialIcon::paint(p, iconRect, m_icon, MaterialIcon::Style::Filled, size, faint, rtl);
    }

    // The title moves from the bottom of the expanded header into the bar beside the back button.
    const qreal pixel = m::kTitleExpandedSize - m::kTitleShrink * t;
    // Rounded to whole pixels, so the title shrinks in steps while its position moves smoothly.
    QFont font = TextStyle{QColor(), int(std::lround(pixel)), m::kTitleWeight}.font();
    p.setFont(font);
    p.setPen(AppTheme::current().colors.onBrand);
    const int inset = m::titleInset();
    const qreal left = inset + (m::kTitleCollapsedLeft - inset) * t;
    // Past the halfway point, below a height of 128, the title has risen far enough to need to end
    // before the caption buttons.
    const qreal right = width() - (t > 0.5 ? kCaptionGap : inset);
    // The vertical centre of the title box, not a font baseline: it runs from kTitleBottom above
    // the lower edge to 28, the middle of the 56-pixel bar.
    const qreal baseline = (height() - m::kTitleBottom) * (1 - t) + (kCollapsed / 2.0) * t;
    // In a very narrow window the right limit can fall left of the start; the width then becomes 0
    // instead of negative.
    QRectF titleRect(left, baseline - m::kTitleBox / 2, qMax<qreal>(0, right - left), m::kTitleBox);
    if (rtl)
        titleRect.moveLeft(width() - titleRect.right());
    const QString shown = QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, titleRect.width());
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               bidi::ownDirection(shown));
}
