#include "core/theme/app_colors.h"

#include "core/theme/app_theme.h"

#include <cmath>

QColor AppColors::tileBackground(bool dark) { return (dark ? AppTheme::dark() : AppTheme::light()).colors.tile; }

QColor AppColors::withAlpha(const QColor &color, qreal opacity)
{
    QColor c = color;
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

namespace {

double luminance(const QColor &c)
{
    auto channel = [](double s) { return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double AppColors::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppColors::readableOn(const QColor &ink, const QColor &background, double ratio)
{
    QColor out = ink.toRgb();
    out.setAlpha(255);
    if (contrast(out, background) >= ratio)
        return out;
    // Towards black on a light background, towards white on a dark one, in small steps of HSL
    // lightness so that the hue stays.
    const bool darken = luminance(background) > 0.18;
    float h = 0, s = 0, l = 0;
    out.getHslF(&h, &s, &l);
    h = std::max(h, 0.0f); // a grey has no hue (-1)
    for (int step = 0; step < 100 && contrast(out, background) < ratio; ++step) {
        l = darken ? std::max(0.0f, l - 0.01f) : std::min(1.0f, l + 0.01f);
        out = QColor::fromHslF(h, s, l);
    }
    return out;
}
