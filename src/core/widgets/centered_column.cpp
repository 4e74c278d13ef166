/*
 * Builds a holder widget with a width-limited column inside it and hands the holder to the scroll
 * area, which then owns the whole tree; callers add their content to the returned layout.
 */
#include "core/widgets/centered_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QVBoxLayout *installCenteredColumn(QScrollArea *area, int maxWidth)
{
    auto *outer = new QWidget;
    outer->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(outer);
    row->setContentsMargins(16, 16, 16, 24);
    auto *columnWidget = new QWidget;
    columnWidget->setMaximumWidth(maxWidth);
    columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    row->addStretch(0);
    // The column takes all the width up to maxWidth, and the two stretches share the rest. With
    // 968 available and a limit of 600, each side gets 184.
    row->addWidget(columnWidget, 1, Qt::AlignTop);
    row->addStretch(0);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(outer);
    area->viewport()->setAutoFillBackground(false);
    return column;
}
