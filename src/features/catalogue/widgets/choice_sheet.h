#pragma once
// A short list of choices in a sheet rising from the bottom of the window; a check mark in the
// brand blue marks the current one. Choosing an entry closes the sheet with the entry's index + 1
// (0: dismissed without a choice).
#include "core/widgets/bottom_sheet.h"

#include <QStringList>

class ChoiceSheet : public BottomSheet {
    Q_OBJECT
public:
    ChoiceSheet(QWidget *anyWidgetInWindow, const QStringList &entries, int current);

    QStringList entries() const { return m_entries; }
    int current() const { return m_current; }
    // Chooses entry `index` as a tap would.
    void choose(int index);

private:
    QStringList m_entries;
    int m_current;
};
