#pragma once
// The reports the server offers to the user's role ("portal"); each opens its run page.
#include "core/widgets/loaded_page.h"
#include "features/reports/providers/report_data.h"

class ReportsScreen : public LoadedPage {
    Q_OBJECT
public:
    explicit ReportsScreen(QWidget *parent = nullptr);

    QCoro::Task<void> load() override;
    const QList<reports::ReportSummary> &reportList() const { return m_reports; }
    QString portal() const;
    // Pushes the run page of the report at `index`; reports without an integer id open nothing.
    void open(qsizetype index);

protected:
    void rebuild() override;

private:
    QList<reports::ReportSummary> m_reports;
};
