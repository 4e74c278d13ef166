#pragma once
// The endless 0 → 1 clock of an indeterminate indicator. It runs only while wanted and while its
// widget is visible, and repaints the widget on every tick.
#include <QVariantAnimation>

class QWidget;

class LoopAnimation : public QVariantAnimation {
public:
    LoopAnimation(QWidget *widget, int cycleMs);

    void setWanted(bool wanted);
    qreal phase() const { return currentValue().toReal(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();

    QWidget *m_widget;
    bool m_wanted = false;
};
