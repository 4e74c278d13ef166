/*
 * Paints a course as a card and behaves as a button. Mouse clicks, Space and Enter all end in the
 * clicked signal, which is passed on as tapped with the course id. No child widgets hold the
 * texts: each paint works out the geometry from the current size and draws from back to front,
 * with hover and keyboard focus read from the InteractionTracker. After a language change,
 * retranslate() renews the accessible name and asks for a repaint.
 */
#include "features/courses/widgets/course_card.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"
#include "features/courses/widgets/course_visuals.h"
#include "features/courses/widgets/courses_metrics.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace m = courses_metrics::course_card;

// The colour is read from m_course, not from the parameter, which has been moved from by then.
// This relies on m_course being declared before m_color in the class.
CourseCard::CourseCard(Course course, QWidget *parent)
    : QAbstractButton(parent),
      m_course(std::move(course)),
      m_color(QColor::fromRgba(course_visuals::parseColor(m_course.colorCode))),
      m_interaction(new InteractionTracker(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    KitPaint::followTheme(this);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT tapped(m_course.courseId); });
    retranslate();
}

// Built at each call, so it follows the current language without being stored.
QString CourseCard::topicsText() const
{
    return AppLocalizations::current().plural(u"topics_count", m_course.nodeCount);
}

void CourseCard::retranslate()
{
    // The button's text is not what is drawn; paintEvent() reads the name from the course itself.
    setText(m_course.courseName);
    QString name = m_course.courseName;
    if (m_course.description && !m_course.description->isEmpty())
        name += QStringLiteral(", ") + *m_course.description;
    setAccessibleName(name + QStringLiteral(", ") + topicsText());
    update();
}

void CourseCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painting is clipped to the widget, so the card body is drawn smaller to leave room for its
    // shadow on every side.
    const QRectF body = QRectF(rect()).adjusted(m::kShadowRoom, m::kShadowRoom, -m::kShadowRoom, -m::kShadowRoom);
    KitPaint::softShadow(p, body, m::kRadius, t.card.shadow,
                         t.card.elevation + (m_interaction->hovered() ? m::kHoverLift : 0));
    p.setPen(QPen(t.card.border, 1));
    p.setBrush(t.card.background);
    p.drawRoundedRect(body, m::kRadius, m::kRadius);
    // Laid over the background before the contents, so the icon and text keep their full colours.
    // Pressed wins over hovered when both apply.
    if (m_interaction->hovered() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(t.palette.onSurface,
                                        isDown() ? courses_metrics::kPressedWash : courses_metrics::kHoverWash));
        p.drawRoundedRect(body, m::kRadius, m::kRadius);
    }

    const int pad = m::padding();
    const QRect inner = rect().adjusted(pad, pad, -pad, -pad);
    // Mirrors a rectangle inside the padded area for right-to-left layouts. With that area
    // starting at 20 and 200 wide, a 56-wide box at 20 moves to 20 + 200 - 56 = 164.
    auto visual = [&](const QRect &r) { return QStyle::visualRect(layoutDirection(), inner, r); };
    const QRect iconBox = visual(QRect(inner.left(), inner.top(), m::kIconBox, m::kIconBox));
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(iconBox), m::kIconBoxRadius, m::kIconBoxRadius);
    MaterialIcon::paint(p, QRectF(iconBox), course_visuals::cardIcon(m_course.iconName()), MaterialIcon::Style::Filled,
                        m::kIcon, AppTheme::current().colors.onBrand, rtl);

    // Lines are cut to their width already; a script face with a taller line box than the row
    // (Urdu's Nastaliq, also used for Latin words) is drawn whole rather than clipped at the baseline.
    const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip;
    int y = inner.top() + m::kIconBox + m::nameGap();
    const QFont nameFont = TextStyle{QColor(), m::kNameFontSize, m::kNameWeight}.font();
    p.setFont(nameFont);
    p.setPen(t.palette.onSurface);
    // y advances only by the lines drawn, so a one-line name lets the description move up.
    for (const QString &line : elidedLines(m_course.courseName, nameFont, inner.width(), m::kNameLines)) {
        p.drawText(QRect(inner.left(), y, inner.width(), m::kNameLine), align, bidi::ownDirection(line));
        y += m::kNameLine;
    }
    // The topic count sits at the bottom; the description takes what is left above it.
    const int countTop = inner.bottom() - m::kLine + 1;
    if (m_course.description && !m_course.description->isEmpty()) {
        const QFont descFont = TextStyle{QColor(), m::kDescriptionFontSize, m::kDescriptionWeight}.font();
        p.setFont(descFont);
        p.setPen(t.palette.mutedText);
        y += m::descriptionGap();
        for (const QString &line : elidedLines(*m_course.description, descFont, inner.width(), m::kDescriptionLines)) {
            // A line that would reach into the count row is dropped whole, as are those after it;
            // one that ends exactly where the count begins still fits.
            if (y + m::kLine > countTop)
                break;
            p.drawText(QRect(inner.left(), y, inner.width(), m::kLine), align, bidi::ownDirection(line));
            y += m::kLine;
        }
    }
    MaterialIcon::paint(
        p, QRectF(visual(QRect(inner.left(), countTop + m::kCountIconDrop, m::kCountIconBox, m::kCountIconBox))),
        QStringLiteral("library_books"), MaterialIcon::Style::Filled, m::kCountIcon,
        course_visuals::inkOn(m_color, t.card.background, 0, m::kCountIconContrast), rtl);
    p.setFont(TextStyle{QColor(), m::kCountFontSize, m::kCountWeight}.font());
    p.setPen(course_visuals::inkOn(m_color, t.card.background, 0));
    p.drawText(visual(QRect(inner.left() + m::kCountIndent, countTop, inner.width() - m::kCountIndent, m::kLine)),
               align, topicsText());

    // Drawn only for focus that came from the keyboard, so a mouse click leaves no ring.
    if (m_interaction->keyboardFocus() && hasFocus())
        KitPaint::focusRing(p, body, m::kRadius);
}

// QAbstractButton handles Space by itself but not Enter. click() sends Enter down the same path as
// the mouse and does nothing on a disabled button.
void CourseCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
