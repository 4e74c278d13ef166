#pragma once
// A scroll area that reloads when pulled past its top: with the view already at the top, upward
// wheel or trackpad movement accumulates; past a threshold a spinner shows and
// refreshRequested() is emitted. F5 and Ctrl+R do the same. The owner calls
// setRefreshing(false) when the reload has finished.
#include <QScrollArea>

class CircularProgress;
class QTimer;
class QVariantAnimation;

class PullToRefreshArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PullToRefreshArea(QWidget *parent = nullptr);

    void setRefreshing(bool refreshing);
    bool isRefreshing() const { return m_refreshing; }
    // Disabled areas scroll normally and never ask for a refresh.
    void setRefreshEnabled(bool enabled) { m_enabled = enabled; }
    // F5 and Ctrl+R; off when an enclosing view offers the same keys for the whole page.
    void setKeyboardRefreshEnabled(bool enabled);

    // Upward wheel movement needed at the top: three notches of a mouse wheel, or the pixel
    // distance of a trackpad swipe.
    static constexpr int wheelThreshold = 3 * 120;
    static constexpr int pixelThreshold = 140;

public Q_SLOTS:
    // Starts a refresh as if the user had pulled (ignored while one runs).
    void triggerRefresh();

Q_SIGNALS:
    void refreshRequested();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeIndicator();
    void setPull(qreal pull);

    QWidget *m_indicator;
    CircularProgress *m_ring;
    QTimer *m_release;
    QVariantAnimation *m_settle;
    qreal m_pull = 0; // 0..1 of the threshold
    bool m_refreshing = false;
    bool m_enabled = true;
};
