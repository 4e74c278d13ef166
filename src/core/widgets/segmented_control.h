#pragma once
// A row of mutually exclusive segments on a rounded track; the selected one is a filled pill.
// Left/Right (mirrored in right-to-left layouts), Home and End move the selection.
#include <QStringList>
#include <QWidget>

class InteractionTracker;

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget *parent = nullptr);

    // Optional icons by Material ligature name, one per item (empty strings for none).
    void setItems(const QStringList &labels, const QStringList &iconNames = {});
    int count() const { return int(m_labels.size()); }
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    // The segment under a point in widget coordinates, or -1.
    int indexAt(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect segmentRect(int index) const;

    QStringList m_labels;
    QStringList m_icons;
    int m_current = -1;
    int m_hovered = -1;
    InteractionTracker *m_interaction;
};
