#pragma once
// A themed card: rounded surface with a 1-pixel border and, in the light theme, a soft shadow.
// It is a plain container: give it a layout. Outer margins leave room for the shadow, the way
// cards keep 16 × 8 of space around them.
#include <QMargins>
#include <QWidget>

class InteractionTracker;

class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);

    // Space around the card body (default: the theme's card margin).
    void setOuterMargins(const QMargins &margins);
    QMargins outerMargins() const { return m_outer; }
    // Space between the card body's edge and its layout (default 16).
    void setPadding(int padding);
    // A clickable card shows hover and focus and emits clicked() on click, Enter or Space.
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
    // Overrides the theme's card background (e.g. a tinted tile).
    void setBackground(const QColor &color);

    QRect bodyRect() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyMargins();

    QMargins m_outer;
    int m_padding = 16;
    QColor m_background;
    bool m_clickable = false;
    bool m_pressed = false;
    InteractionTracker *m_interaction;
};
