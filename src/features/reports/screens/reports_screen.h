#pragma once
// The reports the server offers to the user's role ("portal"); each opens its run page.
#include "core/state/load_state.h"
#include "features/reports/providers/report_data.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;
class StateView;
class AppBar;

class ReportsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReportsScreen(QWidget *parent = nullptr);

    QCoro::Task<void> load();
    LoadState &loadState() { return m_load; }
    StateView *stateView() const { return m_view; }
    const QList<reports::ReportSummary> &reportList() const { return m_reports; }
    QString portal() const;
    // Pushes the run page of the report at `index`; reports without an integer id open nothing.
    void open(qsizetype index);

private:
    void rebuild();

    AppBar *m_bar;
    StateView *m_view;
    QVBoxLayout *m_column = nullptr;
    LoadState m_load;
    QList<reports::ReportSummary> m_reports;
};
