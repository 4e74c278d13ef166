#pragma once
// Base of the kit's push buttons: custom-painted filled, outlined, text and icon variants with
// hover and press layers, a keyboard focus ring, an optional leading icon and a loading state.
#include "core/theme/material_icon.h"

#include <QAbstractButton>
#include <QColor>

class InteractionTracker;

class CircularProgress;

class MaterialButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Variant { Filled, Outlined, Text, Icon };

    explicit MaterialButton(Variant variant, const QString &text = {}, QWidget *parent = nullptr);

    Variant variant() const { return m_variant; }

    // Leading icon by Material ligature name; empty for none.
    void setIconName(const QString &name, MaterialIcon::Style style = MaterialIcon::Style::Filled);
    QString iconName() const { return m_iconName; }

    // Replaces the theme's primary colour (e.g. the accent orange or the error red) and, for the
    // filled variant, the colour drawn on it.
    void setAccentColor(const QColor &accent, const QColor &onAccent = Qt::white);

    // While loading the button is disabled and shows a small progress ring in place of its label.
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QColor accent() const;
    QColor onAccent() const;
    QColor accentText() const;
    QFont labelFont() const;
    QMargins padding() const;
    // Icon-only buttons size themselves from these.
    int m_iconPixelSize = 20;
    int m_iconBoxSize = 40;

private:
    void placeSpinner();

    Variant m_variant;
    QString m_iconName;
    MaterialIcon::Style m_iconStyle = MaterialIcon::Style::Filled;
    QColor m_accent;
    QColor m_onAccent;
    CircularProgress *m_spinner = nullptr;
    bool m_loading = false;
    InteractionTracker *m_interaction;
};
