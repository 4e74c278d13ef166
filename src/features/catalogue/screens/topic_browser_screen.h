#pragma once
// The topic catalogue: a search field, filter chips (grade, difficulty, category, and Clear when a
// filter is set) with their choice sheets, and the matching topics in sections by grade. Loads
// anew on every visit, after the first frame. Ctrl+F goes to the search field and Escape empties
// it; arrow keys move between tiles and Enter opens one.
//
// Opening a topic lays the lesson over the catalogue, so coming back finds the catalogue as it was
// left: same scroll position, same current tile.
#include <QPointer>
#include <QWidget>

class CatalogueGrid;
class ChoiceSheet;
class ErrorState;
class FilterPill;
class AppBar;
class StateView;
class TextField;
class TopicsProvider;

class TopicBrowserScreen : public QWidget {
    Q_OBJECT
public:
    explicit TopicBrowserScreen(QWidget *parent = nullptr);

    enum class Body { loading, error, noResults, results };
    Body shownBody() const;
    TextField *searchField() const { return m_search; }
    FilterPill *gradeChip() const { return m_grade; }
    FilterPill *difficultyChip() const { return m_difficulty; }
    FilterPill *categoryChip() const { return m_category; }
    FilterPill *clearChip() const { return m_clear; }
    CatalogueGrid *grid() const { return m_grid; }
    ErrorState *errorView() const;
    // The sheet opened last, while it is open.
    ChoiceSheet *openSheet() const;

    void openGradeSheet();
    void openDifficultySheet();
    void openCategorySheet();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void retranslate();
    void load();
    void openTopic(qint64 nodeId);
    template<typename Apply>
    void openSheet(const QStringList &entries, int current, Apply apply);

    QPointer<TopicsProvider> m_provider;
    AppBar *m_header;
    TextField *m_search;
    FilterPill *m_grade;
    FilterPill *m_difficulty;
    FilterPill *m_category;
    FilterPill *m_clear;
    StateView *m_body;
    CatalogueGrid *m_grid;
    QPointer<ChoiceSheet> m_sheet;
    quint64 m_shownTopics = 0;
    bool m_loadStarted = false;
};
