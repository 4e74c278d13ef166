#pragma once
// Tappable widgets that are not buttons underneath (clickable cards, the caption buttons, any widget
// with the dynamic property "pressable" set) reach a screen reader as buttons it can press. The
// name is the widget's accessible name, or else the visible texts inside it, in reading order.
// Pressing emits the widget's clicked() signal, as a click or Enter would.
#include <QAccessibleWidget>

class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(QWidget *widget);

    // Installs the factory once per process; widgets that need it call this when they are made.
    static void installFactory();

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    bool pressable() const;
};
