/*
 * Loads a report's definition, lets the user fill in its parameters, runs it and shows the result.
 * The constructor builds the widgets up front and then starts loadDefinition(), which fills
 * m_parameters and m_params and builds the form. Edits write straight into m_params by key, and
 * run() sends that object and hands the answer to showDatasets(). syncState() derives what is
 * visible from m_parameters, m_isRunning and m_runError, so it has to follow a change to them.
 * Both coroutines can outlast the widget, so they check a QPointer after waiting before they touch
 * a member again.
 */
#include "features/reports/screens/report_run_screen.h"
#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"

#include "core/router/router.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_field.h"
#include "features/reports/widgets/dataset_table_view.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

// Members are initialised in declaration order, so m_bar can read m_name, which has taken over the
// text by then; the parameter name has been moved from.
ReportRunScreen::ReportRunScreen(qint64 reportId, QString name, QString portal, QWidget *parent)
    : QWidget(parent),
      m_reportId(reportId),
      m_name(std::move(name)),
      m_portal(std::move(portal)),
      m_bar(new AppBar(m_name)),
      m_stack(new StateView),
      m_form(new QVBoxLayout),
      m_runButton(new FilledButton),
      m_errorLabel(new StyledLabel(&TextStyles::bodyMedium)),
      m_runningProgress(new QWidget),
      m_results(new QVBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_bar->setLeading(AppBar::Leading::Back);
    outer->addWidget(m_bar);
    m_stack->bind(&m_definition);
    outer->addWidget(m_stack, 1);
    // Only a definition that failed is asked for again; the form, once built, stays.
    connect(m_stack, &StateView::reloadRequested, this, [this] {
        if (m_definition.phase() == LoadState::Phase::failed)
            startDetached(loadDefinition(), this, QStringLiteral("Report definition"));
    });

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // paddedColumn() sets this through its out parameter, so nothing can be added to the column
    // before that call.
    QVBoxLayout *column = nullptr;
    scroll->setWidget(account_kit::paddedColumn(&column, AppTheme::current().spacing.lg));
    m_stack->setContent(scroll);

    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setSpacing(AppTheme::current().spacing.md);
    column->addLayout(m_form);
    m_runButton->setIconName(QStringLiteral("play_arrow"));
    m_runButton->hide();
    connect(m_runButton, &QAbstractButton::clicked, this,
            [this] { startDetached(run(), this, QStringLiteral("Report run")); });
    column->addWidget(m_runButton, 0, Qt::AlignLeading);
    column->addSpacing(AppTheme::current().spacing.lg);
    m_errorLabel->setColorOverride(AppTheme::current().colors.errorText);
    // Plain text keeps a message that contains < or & from being read as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    auto *progressLayout = new QVBoxLayout(m_runningProgress);
    progressLayout->setContentsMargins(AppTheme::current().spacing.xl, AppTheme::current().spacing.xl,
                                       AppTheme::current().spacing.xl, AppTheme::current().spacing.xl);
    progressLayout->addWidget(new CircularProgress, 0, Qt::AlignCenter);
    m_runningProgress->hide();
    column->addWidget(m_runningProgress);
    m_results->setContentsMargins(0, 0, 0, 0);
    m_results->setSpacing(0);
    column->addLayout(m_results);
    // The stretch takes the spare height, which keeps the form and the tables at the top.
    column->addStretch(1);

    syncState();
    // A QCoro task runs at once up to its first suspension, so loading starts last, when the
    // layouts and widgets it may touch are in place.
    startDetached(loadDefinition(), this, QStringLiteral("Report definition"));
}

// Idle counts as loading because the constructor starts the load itself. A failed definition does
// not count; error() reports that one.
bool ReportRunScreen::isLoadingDefinition() const
{
    return m_definition.phase() == LoadState::Phase::idle || m_definition.phase() == LoadState::Phase::loading;
}

std::optional<QString> ReportRunScreen::error() const
{
    if (m_runError)
        return m_runError;
    return m_definition.phase() == LoadState::Phase::failed ? std::optional(m_definition.error()) : std::nullopt;
}

QCoro::Task<void> ReportRunScreen::loadDefinition()
{
    QPointer<ReportRunScreen> self(this);
    // Named, not a temporary of the awaited expression: g++ 12 destroys such temporaries twice.
    QCoro::Task<bool> loading
        = m_definition.run(reports::fetchDefinition(m_reportId, m_portal), [this](reports::ReportDefinition def) {
              // Both members are set before buildForm(), which reads the parameters for the fields
              // and m_params for their initial values.
              m_parameters = std::move(def.parameters);
              m_params = reports::ParamValues(std::move(def.params));
              buildForm();
              return true;
          });
    const bool applied = co_await std::move(loading);
    if (!self)
        co_return;
    syncState();
    Q_EMIT definitionLoaded();
    // An empty m_parameters alone does not mean a report without parameters, since the list is
    // also empty before a definition has arrived; hence the test of applied. The signal above goes
    // out first, so listeners hear of the definition before the run it starts has finished.
    if (applied && m_parameters.isEmpty())
        co_await run(); // nothing to ask
}

QCoro::Task<void> ReportRunScreen::run()
{
    // The button is disabled during a run, but Enter in a text field also leads here, so a second
    // start is dropped at this point.
    if (m_isRunning)
        co_return;
    QPointer<ReportRunScreen> self(this);
    m_isRunning = true;
    m_runError.reset();
    syncState();
    try {
        QList<reports::Dataset> datasets = co_await reports::runReport(m_reportId, m_portal, m_params);
        if (!self)
            co_return;
        // Reached on success alone. After a failure the datasets and tables of the last successful
        // run stay, with the error shown above them.
        m_datasets = std::move(datasets);
        m_isRunning = false;
        showDatasets();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_runError = errorText(e);
        m_isRunning = false;
    }
    syncState();
    Q_EMIT runFinished();
}

// Builds one field, a DropDown for a choice and a TextField otherwise, and ties it to m_params.
// The handlers hold copies of the key and the options, as they outlive the reference p.
QWidget *ReportRunScreen::paramField(const reports::ReportParameter &p)
{
    const QString key = p.key;
    if (p.isChoice()) {
        auto *drop = new DropDown(p.label);
        QStringList labels;
        for (const reports::ReportOption &o : p.options)
            labels << o.label;
        drop->setItems(labels);
        // A value that matches no option leaves the field empty until the user chooses.
        const QString current = m_params.text(p.key);
        // With option values "a", "b", "c" and the parameter at "b" the loop stops at index 1; of
        // two equal values the first wins. The contains() test keeps a missing parameter from
        // matching an option whose value is empty.
        int index = -1;
        if (m_params.contains(key))
            for (qsizetype i = 0; i < p.options.size() && index < 0; ++i)
                if (p.options.at(i).value == current)
                    index = int(i);
        drop->setCurrentIndex(index);
        drop->setAccessibleName(p.label);
        const QList<reports::ReportOption> options = p.options;
        connect(drop, &DropDown::currentIndexChanged, this, [this, key, options](int i) {
            // An index of -1, meaning no choice, leaves the stored parameter as it is.
            if (i >= 0 && i < options.size())
                m_params.setText(key, options.at(i).value);
        });
        return drop;
    }
    auto *field = new TextField(p.label);
    field->setHint(p.placeholder);
    field->setText(m_params.text(p.key));
    field->setAccessibleName(p.label);
    // This is a hint to input methods such as an on-screen keyboard. It does not check the text,
    // which goes into m_params as typed.
    if (p.isNumeric())
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Connected after the initial text, so that an untouched default is sent as the server gave it.
    connect(field, &TextField::textChanged, this, [this, key](const QString &text) { m_params.setText(key, text); });
    connect(field, &TextField::submitted, this, [this] { startDetached(run(), this, QStringLiteral("Report run")); });
    return field;
}

// Appends to m_form and m_fields without clearing them, so it relies on one applied definition per
// screen. The reload handler keeps to that by asking again only after a failure.
void ReportRunScreen::buildForm()
{
    for (const reports::ReportParameter &p : m_parameters) {
        QWidget *field = paramField(p);
        m_fields << field;
        m_form->addWidget(field);
    }
}

void ReportRunScreen::syncState()
{
    const bool form = !m_parameters.isEmpty();
    m_runButton->setVisible(form);
    m_runButton->setText(AppLocalizations::current().get(m_isRunning ? u"report_running" : u"run_report"));
    m_runButton->setAccessibleName(m_runButton->text());
    m_runButton->setEnabled(!m_isRunning);
    m_errorLabel->setVisible(m_runError.has_value());
    m_errorLabel->setText(m_runError.value_or(QString()));
    // With a form, the disabled button and its changed text show the progress. Without one the
    // button is hidden, so the spinner takes its place.
    m_runningProgress->setVisible(m_isRunning && !form);
}

// Replaces the shown tables with those of m_datasets. It moves the rows out, so it can be called
// once per result: a second call would find the rows already taken.
void ReportRunScreen::showDatasets()
{
    // takeAt() hands over the item but not its widget, so both are deleted. For the spacing
    // between tables widget() is null, and deleting null does nothing.
    while (QLayoutItem *item = m_results->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_tables.clear();
    for (reports::Dataset &d : m_datasets) {
        if (!d.name.isEmpty()) {
            auto *title = new StyledLabel(&TextStyles::titleMedium, d.name);
            title->setTextFormat(Qt::PlainText);
            title->setContentsMargins(0, AppTheme::current().spacing.sm, 0, AppTheme::current().spacing.sm);
            m_results->addWidget(title);
        }
        // The table takes the rows; the screen keeps the names only.
        auto *table = new DatasetTableView({d.name, std::move(d.rows)});
        m_tables << table;
        m_results->addWidget(table);
        m_results->addSpacing(AppTheme::current().spacing.lg);
    }
}
