#pragma once
// Tracks whether the pointer is over a widget and whether it has keyboard focus, and repaints
// the widget when either changes. The kit's custom-painted widgets read it while painting, so
// none of them needs its own enter, leave and focus handlers.
#include <QObject>

class QWidget;

class InteractionTracker : public QObject {
public:
    explicit InteractionTracker(QWidget *widget);

    bool hovered() const { return m_hovered; }
    // Focused, with the focus having come from the keyboard (the focus ring shows only then).
    bool keyboardFocus() const { return m_keyboardFocus; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};
