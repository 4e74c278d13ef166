#pragma once
// Material circular progress: a determinate arc or an indeterminate spinning, breathing arc.
#include <QColor>
#include <QWidget>

class LoopAnimation;

class CircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgress(QWidget *parent = nullptr);

    // A value below 0 makes the indicator indeterminate (the default); 0..1 shows that share.
    void setValue(qreal value);
    qreal value() const { return m_value; }
    bool isIndeterminate() const { return m_value < 0; }

    void setDiameter(int diameter);
    void setStrokeWidth(qreal width);
    // An invalid colour means the theme's progress colour.
    void setColor(const QColor &color);
    void setTrackVisible(bool visible);

    QSize sizeHint() const override;

    // Paints the indicator into `rect`; `phase` (0..1) is the animation position.
    static void paintRing(QPainter &painter, const QRectF &rect, qreal strokeWidth, const QColor &color,
                          const QColor &track, qreal value, qreal phase);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LoopAnimation *m_animation;
    qreal m_value = -1;
    int m_diameter = 36;
    qreal m_strokeWidth = 4;
    QColor m_color;
    bool m_trackVisible = false;
};
