#pragma once
// The text button of the kit (see MaterialButton for states and the loading ring).
#include "core/widgets/material_button.h"

class TextButton : public MaterialButton {
    Q_OBJECT
public:
    explicit TextButton(const QString &text = {}, QWidget *parent = nullptr)
        : MaterialButton(Variant::Text, text, parent)
    {}
};
