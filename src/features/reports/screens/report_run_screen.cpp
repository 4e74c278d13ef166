#include "features/reports/screens/report_run_screen.h"

#include "core/config/app_config.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/services/api_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_field.h"
#include "features/educational/widgets/account_kit.h"
#include "features/educational/widgets/top_bar.h"
#include "features/reports/widgets/dataset_table_view.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace vjson;

namespace {
constexpr QRgb kErrorRed = 0xFFF44336;
}

ReportRunScreen::ReportRunScreen(qint64 reportId, QString name, QString portal, QWidget *parent)
    : QWidget(parent),
      m_reportId(reportId),
      m_name(std::move(name)),
      m_portal(std::move(portal)),
      m_bar(new TopBar(m_name)),
      m_stack(new QStackedLayout),
      m_form(new QVBoxLayout),
      m_runButton(new FilledButton),
      m_errorLabel(new StyledLabel(&TextStyles::bodyMedium)),
      m_runningProgress(new QWidget),
      m_results(new QVBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_bar->setBackVisible(true);
    connect(m_bar, &TopBar::backRequested, this, [] {
        if (auto *router = provider<Router>())
            AppRouter::back(*router);
    });
    outer->addWidget(m_bar);
    auto *body = new QWidget;
    body->setLayout(m_stack);
    outer->addWidget(body, 1);
    m_stack->addWidget(new LoadingState);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QVBoxLayout *column = nullptr;
    scroll->setWidget(account_kit::paddedColumn(&column, 16));
    m_stack->addWidget(scroll);

    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setSpacing(12);
    column->addLayout(m_form);
    m_runButton->setIconName(QStringLiteral("play_arrow"));
    m_runButton->hide();
    connect(m_runButton, &QAbstractButton::clicked, this,
            [this] { startDetached(run(), this, QStringLiteral("Report run")); });
    column->addWidget(m_runButton, 0, Qt::AlignLeading);
    column->addSpacing(16);
    m_errorLabel->setColorOverride(QColor::fromRgba(kErrorRed));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    auto *progressLayout = new QVBoxLayout(m_runningProgress);
    progressLayout->setContentsMargins(24, 24, 24, 24);
    progressLayout->addWidget(new CircularProgress, 0, Qt::AlignCenter);
    m_runningProgress->hide();
    column->addWidget(m_runningProgress);
    m_results->setContentsMargins(0, 0, 0, 0);
    m_results->setSpacing(0);
    column->addLayout(m_results);
    column->addStretch(1);

    syncState();
    startDetached(loadDefinition(), this, QStringLiteral("Report definition"));
}

QCoro::Task<void> ReportRunScreen::loadDefinition()
{
    QPointer<ReportRunScreen> self(this);
    try {
        const Value body
            = co_await apiService().get(AppConfig::portalReportUrl(m_reportId), reports::portalQuery(m_portal));
        reports::ReportDefinition def = reports::parseDefinition(body);
        if (!self)
            co_return;
        m_parameters = std::move(def.parameters);
        m_params = std::move(def.params);
        m_isLoadingDefinition = false;
        buildForm();
        syncState();
        Q_EMIT definitionLoaded();
        if (m_parameters.isEmpty())
            co_await run(); // nothing to ask
        co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_error = errorText(e);
    }
    m_isLoadingDefinition = false;
    syncState();
    Q_EMIT definitionLoaded();
}

QCoro::Task<void> ReportRunScreen::run()
{
    if (m_isRunning)
        co_return;
    QPointer<ReportRunScreen> self(this);
    m_isRunning = true;
    m_error.reset();
    syncState();
    try {
        Value body = co_await apiService().post(AppConfig::portalReportRunUrl(m_reportId),
                                                Value(reports::runBody(m_portal, m_params)));
        QList<reports::Dataset> datasets = reports::takeDatasets(body);
        if (!self)
            co_return;
        m_datasets = std::move(datasets);
        m_isRunning = false;
        showDatasets();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_error = errorText(e);
        m_isRunning = false;
    }
    syncState();
    Q_EMIT runFinished();
}

QWidget *ReportRunScreen::paramField(const reports::ReportParameter &p)
{
    const std::string key = p.key.toStdString();
    if (p.isChoice()) {
        auto *drop = new DropDown(p.label);
        QStringList labels;
        for (const reports::ReportOption &o : p.options)
            labels << o.label;
        drop->setItems(labels);
        // A value that matches no option leaves the field empty until the user chooses.
        const QString current = reports::valueText(m_params, p.key);
        int index = -1;
        if (m_params.contains(key))
            for (qsizetype i = 0; i < p.options.size() && index < 0; ++i)
                if (p.options.at(i).value == current)
                    index = int(i);
        drop->setCurrentIndex(index);
        drop->setAccessibleName(p.label);
        const QList<reports::ReportOption> options = p.options;
        connect(drop, &DropDown::currentIndexChanged, this, [this, key, options](int i) {
            if (i >= 0 && i < options.size())
                m_params[key] = fromQString(options.at(i).value);
        });
        return drop;
    }
    auto *field = new TextField(p.label);
    field->setHint(p.placeholder);
    field->setText(reports::valueText(m_params, p.key));
    field->setAccessibleName(p.label);
    if (p.isNumeric())
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Connected after the initial text, so that an untouched default is sent as the server gave it.
    connect(field, &TextField::textChanged, this,
            [this, key](const QString &text) { m_params[key] = fromQString(text); });
    connect(field, &TextField::submitted, this, [this] { startDetached(run(), this, QStringLiteral("Report run")); });
    return field;
}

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
    m_stack->setCurrentIndex(m_isLoadingDefinition ? 0 : 1);
    const bool form = !m_parameters.isEmpty();
    m_runButton->setVisible(form);
    m_runButton->setText(m_isRunning ? QStringLiteral("Running\u2026") : QStringLiteral("Run report"));
    m_runButton->setAccessibleName(m_runButton->text());
    m_runButton->setEnabled(!m_isRunning);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_runningProgress->setVisible(m_isRunning && !form);
}

void ReportRunScreen::showDatasets()
{
    while (QLayoutItem *item = m_results->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_tables.clear();
    for (reports::Dataset &d : m_datasets) {
        if (!d.name.isEmpty()) {
            auto *title = new StyledLabel(&TextStyles::titleMedium, d.name);
            title->setTextFormat(Qt::PlainText);
            title->setContentsMargins(0, 8, 0, 8);
            m_results->addWidget(title);
        }
        // The table takes the rows; the screen keeps the names only.
        auto *table = new DatasetTableView(std::move(d.rows), d.name);
        m_tables << table;
        m_results->addWidget(table);
        m_results->addSpacing(16);
    }
}
