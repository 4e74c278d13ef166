#pragma once
// One dataset of a report: "No data." without rows, else a card holding the table (model/view, so
// thousands of rows cost only the visible ones), which scrolls sideways when too wide and within
// itself when too tall. Clicking a column header sorts by it; Copy puts the selected cells, or
// the whole table, on the clipboard as tab-separated text; Save writes a CSV file chosen in the
// system's save dialog.
#include "features/reports/providers/report_data.h"

#include <QWidget>

#include <functional>

class DatasetModel;
class QTableView;
class StyledLabel;
class QAbstractButton;

class DatasetTableView : public QWidget {
    Q_OBJECT
public:
    // Takes the dataset's rows; its name names the saved file.
    explicit DatasetTableView(reports::Dataset dataset, QWidget *parent = nullptr);

    DatasetModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    bool isEmptyDataset() const { return m_table == nullptr; }

    // The selected cells (bounding rows and columns, view order), or everything when nothing is
    // selected, as tab-separated text; also placed on the clipboard by copy().
    QString selectionText() const;
    void copy();
    // Asks where to save (the system dialog), then writes the CSV there.
    void saveCsv();
    // Replaces the dialog, for tests: returns the chosen path or "" to cancel.
    using SavePathPrompt = std::function<QString(QWidget *parent, const QString &suggestedName)>;
    static void setSavePathPrompt(SavePathPrompt prompt);

    // Most rows shown before the table scrolls within itself.
    static constexpr int kMaxVisibleRows = 12;

private:
    void retranslate();
    void fitColumns();

    DatasetModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    StyledLabel *m_empty = nullptr;
    StyledLabel *m_count = nullptr;
    QAbstractButton *m_copy = nullptr;
    QAbstractButton *m_save = nullptr;
    QString m_name;
};
