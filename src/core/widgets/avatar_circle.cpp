/*
 * Paints initials centred on a filled disc. The disc is fitted to the widget's actual rectangle,
 * while the stored diameter only feeds sizeHint(), so a layout that gives another size still gets
 * a round, centred avatar. Setters store their value and schedule a repaint; colours and font are
 * read from the theme at paint time.
 */
#include "core/widgets/avatar_circle.h"

#include "core/theme/app_theme.h"
#include "core/widgets/kit_paint.h"

#include <QPainter>

AvatarCircle::AvatarCircle(const QString &initials, int diameter, QWidget *parent)
    : QWidget(parent), m_initials(initials), m_diameter(diameter)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(initials);
    KitPaint::followTheme(this);
}

void AvatarCircle::setInitials(const QString &initials)
{
    m_initials = initials;
    setAccessibleName(initials);
    update();
}

void AvatarCircle::setDiameter(int diameter)
{
    m_diameter = diameter;
    updateGeometry();
    update();
}

void AvatarCircle::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

QString AvatarCircle::initialsOf(const QString &name)
{
    // Repeated and outer spaces are dropped first, so "  anna maria cole " gives "AC", "anna"
    // gives "A", and a blank name gives an empty string.
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QString out = words.first().left(1);
    if (words.size() > 1)
        out += words.last().left(1);
    return out.toUpper();
}

QSize AvatarCircle::sizeHint() const { return {m_diameter, m_diameter}; }

void AvatarCircle::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = std::min(width(), height());
    const QRectF disc((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background.isValid() ? m_background : t.palette.primary);
    p.drawEllipse(disc);
    QFont font = t.text.titleMedium.font();
    // The letters scale with the disc: 40 px gives a 16 px font, and discs under 25 px stay at the
    // 10 px floor.
    font.setPixelSize(std::max(10, d * 2 / 5));
    p.setFont(font);
    p.setPen(t.palette.onPrimary);
    p.drawText(disc, Qt::AlignCenter, m_initials);
}
