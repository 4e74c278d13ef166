/*
 * Draws an icon by writing its name as text in an icon font, where a ligature turns the whole word
 * into one symbol. Drawing goes through paint(), which lets resolve() split a style suffix off the
 * name, takes the matching font and mirrors directional icons on request. pixmap() paints onto a
 * transparent image and keeps it in a cache shared by all callers, and icon() bundles two of those
 * images. Since QPixmap is involved, pixmap() and icon() belong on the GUI thread.
 */
#include "core/theme/material_icon.h"

#include "core/theme/app_fonts.h"

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

namespace {

QString family(MaterialIcon::Style style)
{
    switch (style) {
    case MaterialIcon::Style::Outlined:
        return QStringLiteral("Material Icons Outlined");
    case MaterialIcon::Style::Round:
        return QStringLiteral("Material Icons Round");
    case MaterialIcon::Style::Filled:
        break;
    }
    return QStringLiteral("Material Icons");
}

} // namespace

MaterialIcon::Name MaterialIcon::resolve(const QString &name, Style fallback)
{
    static const QString rounded = QStringLiteral("_rounded");
    static const QString outlined = QStringLiteral("_outlined");
    // A suffix wins over the caller's style: "home_outlined" with Round as fallback gives "home"
    // in Outlined.
    if (name.endsWith(rounded))
        return {name.chopped(rounded.size()), Style::Round};
    if (name.endsWith(outlined))
        return {name.chopped(outlined.size()), Style::Outlined};
    return {name, fallback};
}

QFont MaterialIcon::font(Style style, int pixelSize)
{
    // The face is requested before a QFont names its family, because Qt silently substitutes
    // another font for an unknown family and the ligature would then appear as a plain word.
    AppFonts::ensure(style == Style::Outlined    ? AppFonts::Face::IconsOutlined
                         : style == Style::Round ? AppFonts::Face::IconsRound
                                                 : AppFonts::Face::IconsFilled);
    QFont f(family(style));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool MaterialIcon::isDirectional(const QString &ligature)
{
    static const QStringList names = {
        QStringLiteral("arrow_back"),    QStringLiteral("arrow_forward"),  QStringLiteral("chevron_left"),
        QStringLiteral("chevron_right"), QStringLiteral("logout"),         QStringLiteral("login"),
        QStringLiteral("send"),          QStringLiteral("arrow_back_ios"), QStringLiteral("arrow_forward_ios"),
    };
    return names.contains(ligature);
}

void MaterialIcon::paint(QPainter &painter, const QRectF &rect, const QString &name, Style style, int pixelSize,
                         const QColor &color, bool rightToLeft)
{
    const Name n = resolve(name, style);
    painter.save();
    painter.setFont(font(n.style, pixelSize));
    painter.setPen(color);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QRectF box(0, 0, pixelSize, pixelSize);
    box.moveCenter(rect.center());
    // Moving the centre to the origin, flipping x and moving back mirrors the glyph without
    // shifting its box. With a box from x 10 to 34 the centre is 22, so 10 lands on 34.
    if (rightToLeft && isDirectional(n.ligature)) {
        painter.translate(box.center());
        painter.scale(-1, 1);
        painter.translate(-box.center());
    }
    // The ligature is laid out left to right whatever the widget direction: it is one glyph.
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextForceLeftToRight, n.ligature);
    painter.restore();
}

QPixmap MaterialIcon::pixmap(const QString &name, Style style, int pixelSize, const QColor &color, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    // The name enters the key unresolved, so "close_rounded" and "close" in Round are stored
    // separately although they look the same.
    const QString key
        = QStringLiteral("%1|%2|%3|%4|%5").arg(name).arg(int(style)).arg(pixelSize).arg(color.rgba(), 8, 16).arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // The image is sized in device pixels, 48 by 48 for 24 at a ratio of 2; once the ratio is set,
    // painting uses logical coordinates from 0 to 24.
    QPixmap pm(QSize(pixelSize, pixelSize) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p, QRectF(0, 0, pixelSize, pixelSize), name, style, pixelSize, color);
    }
    // Once 513 images are held, the next new one empties the cache first. Pixmaps already handed
    // out stay valid, since QPixmap shares its data by reference count.
    if (cache.size() > 512)
        cache.clear();
    cache.insert(key, pm);
    return pm;
}

QIcon MaterialIcon::icon(const QString &name, Style style, const QColor &color, int pixelSize)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, style, pixelSize, color, 1.0));
    icon.addPixmap(pixmap(name, style, pixelSize, color, 2.0));
    return icon;
}
