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

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {
constexpr int kPadding = 16;
constexpr int kIconBox = 56;
constexpr int kRadius = 16;
constexpr int kLine = 20;
} // namespace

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

QString CourseCard::topicsText() const
{
    return AppLocalizations::current().plural(u"topics_count", m_course.nodeCount);
}

void CourseCard::retranslate()
{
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
    const QRectF body = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    KitPaint::softShadow(p, body, kRadius, t.card.shadow, t.card.elevation + (m_interaction->hovered() ? 4 : 0));
    p.setPen(QPen(t.card.border, 1));
    p.setBrush(t.card.background);
    p.drawRoundedRect(body, kRadius, kRadius);
    if (m_interaction->hovered() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(t.palette.onSurface, isDown() ? 0.08 : 0.04));
        p.drawRoundedRect(body, kRadius, kRadius);
    }

    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    auto visual = [&](const QRect &r) { return QStyle::visualRect(layoutDirection(), inner, r); };
    const QRect iconBox = visual(QRect(inner.left(), inner.top(), kIconBox, kIconBox));
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(iconBox), 14, 14);
    MaterialIcon::paint(p, QRectF(iconBox), course_visuals::cardIcon(m_course.iconName()), MaterialIcon::Style::Filled,
                        28, AppTheme::current().colors.onBrand, rtl);

    // Lines are cut to their width already; a script face with a taller line box than the row
    // (Urdu's Nastaliq, also used for Latin words) is drawn whole rather than clipped at the baseline.
    const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip;
    int y = inner.top() + kIconBox + 14;
    const QFont nameFont = TextStyle{QColor(), 16, 700}.font();
    p.setFont(nameFont);
    p.setPen(t.palette.onSurface);
    for (const QString &line : elidedLines(m_course.courseName, nameFont, inner.width(), 2)) {
        p.drawText(QRect(inner.left(), y, inner.width(), 22), align, bidi::ownDirection(line));
        y += 22;
    }
    // The topic count sits at the bottom; the description takes what is left above it.
    const int countTop = inner.bottom() - kLine + 1;
    if (m_course.description && !m_course.description->isEmpty()) {
        const QFont descFont = TextStyle{QColor(), 13, 400}.font();
        p.setFont(descFont);
        p.setPen(t.palette.mutedText);
        y += 4;
        for (const QString &line : elidedLines(*m_course.description, descFont, inner.width(), 2)) {
            if (y + kLine > countTop)
                break;
            p.drawText(QRect(inner.left(), y, inner.width(), kLine), align, bidi::ownDirection(line));
            y += kLine;
        }
    }
    MaterialIcon::paint(p, QRectF(visual(QRect(inner.left(), countTop + 1, 18, 18))), QStringLiteral("library_books"),
                        MaterialIcon::Style::Filled, 16, course_visuals::inkOn(m_color, t.card.background, 0, 3.0),
                        rtl);
    p.setFont(TextStyle{QColor(), 13, 600}.font());
    p.setPen(course_visuals::inkOn(m_color, t.card.background, 0));
    p.drawText(visual(QRect(inner.left() + 24, countTop, inner.width() - 24, kLine)), align, topicsText());

    if (m_interaction->keyboardFocus() && hasFocus())
        KitPaint::focusRing(p, body, kRadius);
}

void CourseCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
