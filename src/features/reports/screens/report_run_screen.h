#pragma once
// One server-defined report: a form built from its definition's parameters, the run button, and
// each dataset of the last successful run as a table. A report without parameters runs at once.
#include "core/state/load_state.h"
#include "features/reports/providers/report_data.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CircularProgress;
class FilledButton;
class QVBoxLayout;
class StateView;
class StyledLabel;
class AppBar;

class ReportRunScreen : public QWidget {
    Q_OBJECT
public:
    ReportRunScreen(qint64 reportId, QString name, QString portal, QWidget *parent = nullptr);

    QCoro::Task<void> loadDefinition();
    QCoro::Task<void> run();

    // The definition is not in hand yet.
    bool isLoadingDefinition() const;
    bool isRunning() const { return m_isRunning; }
    const QList<reports::ReportParameter> &parameters() const { return m_parameters; }
    const reports::ParamValues &params() const { return m_params; }
    const QList<reports::Dataset> &datasets() const { return m_datasets; }
    // The last run's failure, else the definition's.
    std::optional<QString> error() const;
    LoadState &definitionState() { return m_definition; }
    // The parameter fields in definition order (TextField or DropDown).
    QList<QWidget *> fields() const { return m_fields; }
    FilledButton *runButton() const { return m_runButton; }
    // The dataset tables currently shown (DatasetTableView).
    QList<QWidget *> tables() const { return m_tables; }

Q_SIGNALS:
    // The definition load or a run finished (successfully or not).
    void definitionLoaded();
    void runFinished();

private:
    void buildForm();
    void syncState();
    void showDatasets();
    QWidget *paramField(const reports::ReportParameter &parameter);

    qint64 m_reportId;
    QString m_name;
    QString m_portal;
    LoadState m_definition;
    bool m_isRunning = false;
    QList<reports::ReportParameter> m_parameters;
    reports::ParamValues m_params;
    QList<reports::Dataset> m_datasets;
    std::optional<QString> m_runError;

    AppBar *m_bar;
    StateView *m_stack;
    QVBoxLayout *m_form;
    QList<QWidget *> m_fields;
    FilledButton *m_runButton;
    StyledLabel *m_errorLabel;
    QWidget *m_runningProgress;
    QVBoxLayout *m_results;
    QList<QWidget *> m_tables;
};
