#pragma once
// A chip that toggles a filter on and off; selected, it shows a check mark.
#include "core/widgets/chip.h"

class FilterChip : public Chip {
    Q_OBJECT
public:
    explicit FilterChip(const QString &text = {}, QWidget *parent = nullptr) : Chip(text, parent)
    {
        setShowsCheckmark(true);
    }
};
