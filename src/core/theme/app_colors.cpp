#include "core/theme/app_colors.h"

#include "core/theme/app_theme.h"

QColor AppColors::tileBackground(bool dark) { return (dark ? AppTheme::dark() : AppTheme::light()).colors.tile; }

QColor AppColors::withAlpha(const QColor &color, qreal opacity)
{
    QColor c = color;
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}
