#pragma once
// Screen-reader view of the catalogue grid: a list whose children are the tiles, each named as the
// tile reads (title, grade, difficulty, progress).
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class CatalogueGrid;

class CatalogueAccessible : public QAccessibleWidget {
public:
    explicit CatalogueAccessible(CatalogueGrid *grid);
    ~CatalogueAccessible() override;

    static void installFactory();
    // The tiles were replaced: interfaces of the old ones go.
    static void contentChanged(CatalogueGrid *grid);
    // The current tile moved: screen readers follow the focus.
    static void currentChanged(CatalogueGrid *grid, int tile);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    CatalogueGrid *grid() const;
    void clear();

    mutable QHash<int, QAccessible::Id> m_tiles;
};
