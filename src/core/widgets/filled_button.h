#pragma once
// The filled button of the kit (see MaterialButton for states and the loading ring).
#include "core/widgets/material_button.h"

class FilledButton : public MaterialButton {
    Q_OBJECT
public:
    explicit FilledButton(const QString &text = {}, QWidget *parent = nullptr)
        : MaterialButton(Variant::Filled, text, parent)
    {}
};
