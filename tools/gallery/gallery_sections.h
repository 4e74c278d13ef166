#pragma once
// Builders of the gallery's sections, one per group of kit widgets.
class QWidget;

namespace GallerySections {

QWidget *typography(QWidget *parent);
QWidget *icons(QWidget *parent);
QWidget *buttons(QWidget *parent);
QWidget *cards(QWidget *parent);
QWidget *inputs(QWidget *parent);
QWidget *chips(QWidget *parent);
QWidget *progress(QWidget *parent);
QWidget *states(QWidget *parent);
QWidget *navigation(QWidget *parent);
QWidget *appBars(QWidget *parent);

} // namespace GallerySections
