#pragma once
// The bottom navigation bar of narrow windows: 64 high, one item per destination with icon,
// always-visible label and an indicator pill behind the selected icon. It only draws and
// reports: itemActivated(i) says which item the user chose; the caller decides what is selected.
#include "core/widgets/nav_item.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

class BottomNavBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomNavBar(QWidget *parent = nullptr);

    void setItems(const QList<NavItem> &items);
    int count() const { return int(m_items.size()); }
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    // The item under a point in bar coordinates, or -1 (mirrored layouts put item 0 on the right).
    int indexAt(const QPoint &pos) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void itemActivated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<NavItem> m_items;
    QList<QAbstractButton *> m_buttons;
    QHBoxLayout *m_layout;
    int m_current = -1;
};
