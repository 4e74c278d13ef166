/*
 * Shows one dataset as a sortable table with a row count and buttons to copy it or save it as CSV;
 * a dataset without rows gets a single line of text instead. The constructor picks one of the two
 * forms for good, and the other methods tell them apart by m_empty or m_model. DatasetModel holds
 * the rows, sorts them and produces the text for both exports. The table owns that model except
 * while a save dialog is open, when saveCsv() holds it.
 */
#include "features/reports/widgets/dataset_table_view.h"

#include "core/localization/app_localizations.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"
#include "features/reports/widgets/dataset_model.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace {

// Holds the function that asks for a path, shared by all tables. It is returned by reference so
// that setSavePathPrompt() can replace it, and an empty result means the user cancelled.
DatasetTableView::SavePathPrompt &savePrompt()
{
    static DatasetTableView::SavePathPrompt prompt = [](QWidget *parent, const QString &suggested) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileDialog::getSaveFileName(parent, AppLocalizations::current().get(u"save_csv"),
                                            QDir(dir).filePath(suggested), QStringLiteral("CSV (*.csv)"));
    };
    return prompt;
}

// Makes a dataset name usable as a file name: "Sales 1/2: north" becomes "Sales 1_2_ north.csv",
// and a blank name "report.csv". Replacing comes before trimming, so a tab at the end turns into
// an underscore instead of vanishing.
QString fileNameFor(QString name)
{
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    for (QChar &c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = u'_';
    name = name.trimmed();
    return (name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".csv");
}

// Used both as the row height of the table and to compute its fixed height, so the two agree.
constexpr int kRowHeight = 34;
constexpr int kMinColumn = 64;
constexpr int kMaxColumn = 320;
constexpr int kSampledRows = 200;

} // namespace

void DatasetTableView::setSavePathPrompt(SavePathPrompt prompt) { savePrompt() = std::move(prompt); }

DatasetTableView::DatasetTableView(reports::Dataset dataset, QWidget *parent)
    : QWidget(parent), m_name(std::move(dataset.name))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Has to be tested before the rows are moved into the model. This branch makes no model, table
    // or buttons.
    if (dataset.rows.empty()) {
        m_empty = new StyledLabel(&TextStyles::bodyMedium);
        m_empty->setPaletteColor(&ThemePalette::mutedText);
        m_empty->setContentsMargins(AppTheme::current().spacing.md, AppTheme::current().spacing.md,
                                    AppTheme::current().spacing.md, AppTheme::current().spacing.md);
        outer->addWidget(m_empty);
        retranslate();
        if (auto *settings = provider<SettingsProvider>())
            connect(settings, &SettingsProvider::languageChanged, this, &DatasetTableView::retranslate);
        return;
    }

    auto *card = new Card;
    card->setOuterMargins(QMargins(0, 0, 0, 0));
    card->setPadding(AppTheme::current().spacing.sm);
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::current().spacing.xs);

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(AppTheme::current().spacing.sm, 0, 0, 0);
    m_count = new StyledLabel(&TextStyles::bodySmall);
    m_count->setPaletteColor(&ThemePalette::mutedText);
    tools->addWidget(m_count, 1);
    auto *copyButton = new IconButton(QStringLiteral("content_copy"), QString());
    auto *saveButton = new IconButton(QStringLiteral("download"), QString());
    m_copy = copyButton;
    m_save = saveButton;
    tools->addWidget(copyButton);
    tools->addWidget(saveButton);
    column->addLayout(tools);
    connect(m_copy, &QAbstractButton::clicked, this, &DatasetTableView::copy);
    connect(m_save, &QAbstractButton::clicked, this, &DatasetTableView::saveCsv);

    m_model = new DatasetModel(this);
    m_model->setRows(std::move(dataset.rows));
    m_table = new QTableView;
    m_table->setModel(m_model);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setCornerButtonEnabled(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *header = m_table->horizontalHeader();
    QFont headerFont = AppTheme::current().text.bodyMedium.font();
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    // The column names in semi-bold (the application's style sheet would otherwise reset the weight).
    header->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: 600; }"));
    header->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSortIndicator(-1, Qt::AscendingOrder); // the server's order until a header is clicked
    header->setSortIndicatorShown(true);
    // Enabling sorting sorts at once by the current indicator. The indicator is therefore set to
    // -1 beforehand, which DatasetModel::sort() takes as the server's order.
    m_table->setSortingEnabled(true);
    // Comes after the header font is set, because the widths are measured with it.
    fitColumns();

    // The table is as tall as its rows up to the limit and scrolls inside itself beyond it. Three
    // rows take 3 * 34 = 102 pixels, to which the header, room for a horizontal scroll bar and 2
    // more pixels are added.
    const int visible = std::min(m_model->rowCount(), kMaxVisibleRows);
    const int scrollBar = m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_table->setFixedHeight(header->sizeHint().height() + visible * kRowHeight + scrollBar + 2);
    column->addWidget(m_table);

    auto *copyAction = new QAction(m_table);
    copyAction->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the table that has the focus; with a wider context, several tables on
    // one page would claim the same keys.
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction, &QAction::triggered, this, &DatasetTableView::copy);
    m_table->addAction(copyAction);

    retranslate();
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &DatasetTableView::retranslate);
}

void DatasetTableView::fitColumns()
{
    // Widths from the header and a sample of rows, not from every row: the first frame must not
    // wait for thousands of texts to be measured.
    const QFontMetrics cellMetrics(m_table->font());
    const QFontMetrics headerMetrics(m_table->horizontalHeader()->font());
    const int rows = std::min(m_model->rowCount(), kSampledRows);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int width = headerMetrics.horizontalAdvance(m_model->columns().at(c)) + 36; // room for the sort arrow
        for (int r = 0; r < rows; ++r)
            width = std::max(width, cellMetrics.horizontalAdvance(m_model->cellText(r, c)) + 20);
        // A header 50 pixels wide asks for 86 and a sampled cell of 400 for 420, which is cut to
        // 320. Longer texts are elided, with the full text in the tooltip, and the user can still
        // drag the column wider.
        m_table->setColumnWidth(c, std::clamp(width, kMinColumn, kMaxColumn));
    }
}

// Sets the texts that depend on the language, at construction and again when it changes. The
// branch for an empty dataset returns early, as the widgets used below were not made for it.
void DatasetTableView::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    if (m_empty) {
        m_empty->setText(t.get(u"no_data"));
        return;
    }
    m_count->setText(t.plural(u"table_rows_count", m_model->rowCount()));
    // The cast holds because the constructor stores an IconButton in both members.
    static_cast<IconButton *>(m_copy)->setToolTipText(t.get(u"copy_table"));
    static_cast<IconButton *>(m_save)->setToolTipText(t.get(u"save_csv"));
    m_table->setAccessibleName(m_name.isEmpty() ? t.get(u"reports_title") : m_name);
}

// Copies a full grid of the rows and columns touched by the selection, or the whole table when
// nothing is selected. Cells (1, 0) and (3, 2) give rows 1 and 3 with columns 0 and 2, so four
// cells, two of them unselected. The sets drop duplicates and sort, so the order of clicking does
// not matter.
QString DatasetTableView::selectionText() const
{
    if (!m_model)
        return {};
    const QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return m_model->exportAll(DatasetModel::Format::tsv);
    std::set<int> rows;
    std::set<int> columns;
    for (const QModelIndex &i : selected) {
        rows.insert(i.row());
        columns.insert(i.column());
    }
    return m_model->exportText(DatasetModel::Format::tsv, std::vector<int>(rows.begin(), rows.end()),
                               std::vector<int>(columns.begin(), columns.end()));
}

void DatasetTableView::copy()
{
    if (!m_model)
        return;
    QApplication::clipboard()->setText(selectionText());
    Snackbar::show(this, AppLocalizations::current().get(u"table_copied"));
}

void DatasetTableView::saveCsv()
{
    // Without a parent the model is already held by a save whose dialog is open.
    if (!m_model || m_model->parent() != this)
        return;
    // The dialog runs an event loop of its own, and a run of the report that finishes meanwhile
    // deletes this table. The model is taken from the table while the dialog is open, so the rows the
    // user asked to save are written whatever became of the table, and nothing of a deleted table is
    // touched afterwards.
    const QPointer<DatasetTableView> self(this);
    // Kept as a second place for the notice, in case the table is gone when the dialog closes.
    const QPointer<QWidget> window(this->window());
    DatasetModel *model = m_model;
    model->setParent(nullptr);
    // Owns the model while it has no parent. If the table is deleted meanwhile, the model is freed
    // when this function returns, after the file is written.
    std::unique_ptr<DatasetModel> orphan(model);
    // The file name is made before the prompt starts, so m_name is not read after the table may
    // have gone.
    const QString path = savePrompt()(window, fileNameFor(m_name));
    if (self) {
        // Ownership leaves the pointer before the table takes the model back, so it is not deleted
        // twice. This comes before the test for a cancelled dialog, which would otherwise free a
        // model still on show.
        orphan.release();
        model->setParent(this);
    }
    if (path.isEmpty())
        return;
    QString error;
    // Goes through the local pointer, because m_model belongs to a table that may no longer exist.
    const bool saved = model->saveCsv(path, &error);
    QWidget *notice = self ? static_cast<QWidget *>(self.data()) : window.data();
    if (!notice)
        return;
    const AppLocalizations &t = AppLocalizations::current();
    if (saved)
        Snackbar::show(notice, t.get(u"csv_saved"), AppTheme::current().colors.success);
    else
        Snackbar::show(notice, t.get(u"csv_save_failed") + QStringLiteral(": ") + error,
                       AppTheme::current().palette.error);
}
