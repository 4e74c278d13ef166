#pragma once
// The outlined button of the kit (see MaterialButton for states and the loading ring).
#include "core/widgets/material_button.h"

class OutlinedButton : public MaterialButton {
    Q_OBJECT
public:
    explicit OutlinedButton(const QString &text = {}, QWidget *parent = nullptr)
        : MaterialButton(Variant::Outlined, text, parent)
    {}
};
