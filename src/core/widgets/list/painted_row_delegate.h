#pragma once
// Base of the delegates of PaintedListView. A delegate computes each row's layout (text shaped and
// broken into lines, rewritten text, sizes of its parts) once per row and width; sizeHint() and
// paint() both read that one cached result, so scrolling never shapes text that was shaped before.
//
// Layouts are cached by the model's row key (PagedListModelBase::RowKeyRole; rows of models without
// it are keyed by row number, and their layouts are dropped on every insertion or removal) and the
// width they were made for. Full layouts are kept for the rows on and around the screen (an LRU of
// setLayoutCacheCapacity() rows); the view keeps every row's height, so a row far away costs a few
// bytes, not its glyphs.
//
//     struct NoteLayout : RowLayout { QTextLayout text; };
//     class NoteDelegate : public PaintedRowDelegate {
//         std::unique_ptr<RowLayout> layoutRow(const QStyleOptionViewItem &o, const QModelIndex &i) const override;
//         void paintRow(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i,
//                       const RowLayout &l) const override;   // static_cast<const NoteLayout &>(l)
//     };
#include <QAbstractItemDelegate>
#include <QHash>
#include <QString>

#include <memory>

// What a delegate computed for one row at one width; subclasses add what their paintRow needs.
struct RowLayout {
    virtual ~RowLayout() = default;
    int height = 0; // the row's full height in pixels, spacing included
};

class PaintedRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit PaintedRowDelegate(QObject *parent = nullptr);
    ~PaintedRowDelegate() override;

    // The row's layout for option.rect.width() (and option.direction), computed on first use.
    std::shared_ptr<const RowLayout> rowLayout(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Cheap guess of a row's height before it has been laid out, for rows far off screen. The
    // default is the average of the heights measured so far (or 48 px before the first).
    virtual int estimateHeight(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Drops the cached layouts of one row (its data changed) or of all rows (font, theme, language).
    void invalidate(const QString &key);
    void invalidateAll();
    void setLayoutCacheCapacity(int rows);
    // How many layouts have been computed since construction (for tests and the benchmark).
    int layoutsComputed() const { return m_computed; }

    // QAbstractItemDelegate: both read the cached layout.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The key the caches use for a row.
    static QString rowKey(const QModelIndex &index);

protected:
    // Lays out one row for option.rect.width(). Called once per row and width (again only after
    // invalidation or after the layout fell out of the cache).
    virtual std::unique_ptr<RowLayout> layoutRow(const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const = 0;
    // Paints one row inside option.rect from its layout. Colours are read here, from the app theme,
    // so a theme switch needs no new layouts. Mirror with QStyle::visualRect(option.direction, ...).
    virtual void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                          const RowLayout &layout) const = 0;

private:
    struct Entry {
        std::shared_ptr<const RowLayout> layout;
        int width = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        quint64 used = 0;
    };
    void evict() const;

    mutable QHash<QString, Entry> m_cache;
    mutable quint64 m_tick = 0;
    mutable int m_computed = 0;
    mutable qint64 m_heightSum = 0;
    int m_capacity = 300;
};

// Rows of one height (a title line and a subtitle line): the layout is the height alone, and
// paintRow works everything else out from option.rect when it paints.
class FixedHeightRowDelegate : public PaintedRowDelegate {
    Q_OBJECT
public:
    FixedHeightRowDelegate(int rowHeight, QObject *parent = nullptr);

    int estimateHeight(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_rowHeight; }

protected:
    std::unique_ptr<RowLayout> layoutRow(const QStyleOptionViewItem &option, const QModelIndex &index) const final;

private:
    int m_rowHeight;
};
