#pragma once
// A chip for choosing one option of a few; put the chips of one choice in an exclusive QButtonGroup.
#include "core/widgets/chip.h"

class ChoiceChip : public Chip {
    Q_OBJECT
public:
    explicit ChoiceChip(const QString &text = {}, QWidget *parent = nullptr) : Chip(text, parent)
    {
        setAutoExclusive(false);
    }
};
