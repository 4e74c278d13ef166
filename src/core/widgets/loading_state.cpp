/*
 * Centres one progress ring in a layout filling the widget; its accessible name is read once, in
 * the language current at construction.
 */
#include "core/widgets/loading_state.h"

#include "core/localization/app_localizations.h"
#include "core/widgets/circular_progress.h"

#include <QVBoxLayout>

LoadingState::LoadingState(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *ring = new CircularProgress(this);
    ring->setAccessibleName(AppLocalizations::current().get(u"loading"));
    layout->addWidget(ring, 0, Qt::AlignCenter);
}
