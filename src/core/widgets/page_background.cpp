/*
 * Fills the widget with the page background colour, looked up from the current theme at each
 * paint.
 */
#include "core/widgets/page_background.h"

#include "core/theme/app_theme.h"
#include "core/widgets/kit_paint.h"

#include <QPainter>

PageBackground::PageBackground(QWidget *parent) : QWidget(parent) { KitPaint::followTheme(this); }

void PageBackground::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::current().palette.background);
}
