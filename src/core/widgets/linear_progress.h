#pragma once
// Material linear progress: a determinate bar or an indeterminate sliding segment, on a track.
#include <QColor>
#include <QWidget>

class LoopAnimation;

class LinearProgress : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgress(QWidget *parent = nullptr);

    // A value below 0 makes the bar indeterminate (the default); 0..1 fills that share.
    void setValue(qreal value);
    qreal value() const { return m_value; }
    bool isIndeterminate() const { return m_value < 0; }
    void setBarHeight(int height);
    // Invalid colours mean the theme's progress colours.
    void setColors(const QColor &indicator, const QColor &track = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LoopAnimation *m_animation;
    qreal m_value = -1;
    int m_barHeight = 4;
    QColor m_indicator;
    QColor m_track;
};
