#include "core/theme/app_colors.h"

QColor AppColors::tileBackground(bool dark) { return QColor::fromRgba(dark ? 0xFF0F172A : 0xFFF1F5F9); }

QColor AppColors::withAlpha(const QColor &color, qreal opacity)
{
    QColor c = color;
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}
