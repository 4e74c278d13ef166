#pragma once
// Screen-reader view of a PaintedListView: a list whose children are the model's rows, followed by
// the widgets placed on the list (a "jump to the newest" button), which a screen reader would not
// find otherwise. Private to the list folder; the view installs the factory.
#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

class PaintedListView;

class PaintedListAccessible : public QAccessibleWidget {
public:
    explicit PaintedListAccessible(PaintedListView *view);
    ~PaintedListAccessible() override;

    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    PaintedListView *view() const;
    void purge() const;
    int rowCount() const;
    // Widgets laid over the list or its viewport, in creation order (scroll bars excluded).
    QList<QWidget *> placedWidgets() const;

    mutable QHash<QPersistentModelIndex, QAccessible::Id> m_rows;
};

class PaintedRowAccessible : public QAccessibleInterface {
public:
    PaintedRowAccessible(PaintedListView *view, const QModelIndex &index);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    const QPersistentModelIndex &index() const { return m_index; }

private:
    QPointer<PaintedListView> m_view;
    QPersistentModelIndex m_index;
};
