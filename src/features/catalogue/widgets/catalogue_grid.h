#pragma once
// The topic catalogue's result list: sections by grade, each a heading and the grade's topics as
// tiles in as many columns as fit 320 pixels (at most 4, 12 apart). Painted for the visible strip
// only, so thousands of topics cost nothing but what is on screen.
//
// Keyboard: arrows move between tiles (Left and Right follow the reading direction; Up and Down
// go by rows and on into the next or previous grade), Home and End, Page Up and Down; Enter or Space
// opens the current tile. Screen readers see a list of tiles named by title, grade, difficulty and
// progress.
#include "core/models/dashboard_model.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

class CatalogueGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Section {
        qint64 grade = 0;
        QList<int> indexes; // into the topics given with them
    };

    static constexpr int kMinTileWidth = 320;
    static constexpr int kMaxColumns = 4;
    static constexpr int kSpacing = 12;
    static constexpr int kHeadingHeight = 44;
    static constexpr int kSectionGap = 12;
    static constexpr int kMargin = 16;

    explicit CatalogueGrid(QWidget *parent = nullptr);

    // `topicsChanged` false: the same topics filtered anew (cached title layouts stay valid).
    void setContent(QList<Topic> topics, QList<Section> sections, bool topicsChanged);
    int tileCount() const { return m_total; }
    int columns() const;
    // The n-th tile in reading order (sections one after another).
    const Topic *tileTopic(int n) const;
    QRect tileRect(int n) const; // in viewport coordinates
    int tileAt(const QPoint &viewportPos) const;
    int currentTile() const { return m_current; }
    void setCurrentTile(int n);
    int contentHeight() const;
    const QList<Section> &sections() const { return m_sections; }
    // Grade heading text, "Grade 7".
    static QString headingText(qint64 grade);

Q_SIGNALS:
    void activated(qint64 nodeId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Place {
        int section = -1;
        int index = -1; // within the section
    };
    void relayout();
    Place placeOf(int n) const;
    int flatIndex(int section, int index) const;
    QRect contentTileRect(int section, int index) const;
    int innerWidth() const;
    int tileWidthAt(int column) const;
    int rowsOf(int section) const;
    void ensureVisible(int n);
    void moveCurrent(int n);
    const QStringList &linesFor(const Topic &topic, int width) const;

    QList<Topic> m_topics;
    QList<Section> m_sections;
    QList<int> m_sectionTops; // content y of each section's heading
    QList<int> m_sectionFirst; // flat index of each section's first tile
    int m_total = 0;
    int m_columns = 1;
    int m_current = -1;
    int m_hovered = -1;
    int m_pressed = -1;
    bool m_keyboardFocus = false;
    mutable QHash<qint64, QStringList> m_lines;
    mutable int m_linesWidth = -1;
};
