#pragma once
// A filter chip of the catalogue: grey on a light fill when its filter is off; white on the brand
// blue, with a small downward arrow after the label, when it is set.
#include <QAbstractButton>

class InteractionTracker;

class FilterPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilterPill(QWidget *parent = nullptr);

    void setSelectedLook(bool selected);
    bool selectedLook() const { return m_selected; }
    // A leading icon (the Clear chip's cross).
    void setIconName(const QString &name);
    void setLabel(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_icon;
    bool m_selected = false;
    InteractionTracker *m_interaction;
};

#include <QLayout>

// Lays widgets out left to right (in reading order), wrapping onto further lines.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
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
};
