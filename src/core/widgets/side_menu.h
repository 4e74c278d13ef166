#pragma once
// The side menu of wide windows: 264 wide, a logo area on top, the primary items, an optional
// upper-case section heading with its items, and one item pinned at the bottom (sign-out, in
// red). Rows are icon + one-line label cut with an ellipsis. Like the bottom bar it only draws
// and reports: itemActivated(i) counts primary items first, then the section's items.
#include "core/widgets/nav_item.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

class SideMenu : public QWidget {
    Q_OBJECT
public:
    explicit SideMenu(QWidget *parent = nullptr);

    // The logo image (shown 38 high, at the reading start). Without one the brand mark is drawn.
    void setLogo(const QPixmap &logo);
    // The area around the logo; the window shell makes it a drag area.
    QWidget *logoArea() const { return m_logoArea; }

    void setItems(const QList<NavItem> &primary, const QString &sectionHeading = {},
                  const QList<NavItem> &section = {});
    int count() const { return int(m_rows.size()); }
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    // The pinned bottom item; an empty label hides it.
    void setBottomItem(const NavItem &item);
    // The row widget of item `index` (for focus order and tests).
    QAbstractButton *itemButton(int index) const;
    QAbstractButton *bottomButton() const { return m_bottom; }

Q_SIGNALS:
    void itemActivated(int index);
    void bottomItemActivated();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QWidget *m_logoArea;
    QVBoxLayout *m_listLayout;
    QList<QAbstractButton *> m_rows;
    QList<QWidget *> m_listWidgets;
    QAbstractButton *m_bottom = nullptr;
    QList<NavItem> m_primary;
    QList<NavItem> m_section;
    QString m_heading;
    int m_current = -1;
};
