#pragma once
// One month of the work a teacher assigned, grouped by day: topics to learn, tests to take, or
// both. The month moves with the buttons in the app bar; the list always shows the month named
// there, however fast the buttons are pressed.
#include "core/widgets/page_background.h"
#include "features/planner/providers/plan_data.h"

#include <QCoroTask>
#include <QDate>

class LoadState;
class AppBar;
class StateView;
class StyledLabel;
class QVBoxLayout;
class QAbstractButton;
class ResponsiveTileGrid;
class QTimer;

class PlannerScreen : public PageBackground {
    Q_OBJECT
public:
    // `month`: any day of the month to show first (the current month when invalid).
    // `load`: false shows nothing until applyItems (benchmarks, screenshots).
    explicit PlannerScreen(QDate month = {}, QWidget *parent = nullptr, bool load = true);
    // Shows a month's items already read, as a load would.
    void applyItems(QList<plan_data::PlanItem> items);

    void changeMonth(int delta);
    void reload();

    QDate month() const { return m_month; }
    QString monthTitle() const;
    LoadState *loadState() const { return m_state; }
    StateView *stateView() const { return m_view; }
    const QList<plan_data::PlanItem> &items() const { return m_items; }
    // Day headings in order, as shown.
    QStringList dayHeadings() const { return m_headings; }
    QWidget *listContent() const { return m_content; }
    // Builds the cards still waiting (they are otherwise built a few per turn of the event loop).
    void buildAll();
    // "Today" as the planner sees it; tests fix it.
    static void setTodayForTesting(QDate today);

Q_SIGNALS:
    void loaded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> loadMonth();
    void rebuild();
    void buildCards(int budget);
    void retranslate();

    QDate m_month;
    AppBar *m_header;
    QAbstractButton *m_prev;
    QAbstractButton *m_next;
    StyledLabel *m_monthLabel;
    LoadState *m_state;
    StateView *m_view;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QList<plan_data::PlanItem> m_items;
    QStringList m_headings;
    std::vector<plan_data::DayGroup> m_groups;
    std::size_t m_nextGroup = 0;
    std::size_t m_nextItem = 0;
    ResponsiveTileGrid *m_grid = nullptr;
    QTimer *m_idle;
};
