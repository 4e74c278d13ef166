#pragma once
// Items in rows that wrap at the available width, in reading order (mirrored right to left),
// `spacing` apart both ways; hidden items take no place.
#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    // What the layout asks for as its preferred width.
    enum class Hint {
        widestItem, // the widest item: the layout never asks for more than one item's width
        oneLine, // every item on one line
    };

    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
    FlowLayout(int spacing, Hint hint, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_gap;
    Hint m_hint = Hint::widestItem;
};
