#pragma once
// One dataset of a report result as a table model. The rows stay the decoded JSON objects: a
// cell's text is made only when a view asks for it, so a dataset of many thousands of rows costs
// no more than its decoded answer. The columns are the first row's keys in that row's order; keys
// that only later rows carry are not shown, and a row without a column's key shows an empty cell.
//
// Sorting keeps a row order beside the rows: numbers (JSON numbers, and texts that read as a whole
// number) compare as numbers and come before texts, texts compare in the interface language's
// collation with digits read as numbers, and empty cells stay last in both directions.
#include "core/json/json.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <string>
#include <vector>

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject *parent = nullptr);

    // Takes the rows. Rows that are not objects show empty cells; the columns come from the first
    // row that is an object.
    void setRows(vjson::Array rows);
    const QStringList &columns() const { return m_columnNames; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // column < 0 restores the server's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text of a cell in view order ("" when the row lacks the key).
    QString cellText(int row, int column) const;
    // The JSON value of a cell, or null when the row lacks the key.
    const vjson::Value *cell(int row, int column) const;

    enum class Format { tsv, csv };
    // The given rows and columns (view order), headed by the column names. Spreadsheet-safe: a text
    // that a spreadsheet would run as a formula is written with a leading apostrophe.
    QString exportText(Format format, const std::vector<int> &rows, const std::vector<int> &columns) const;
    QString exportAll(Format format) const;
    // Writes every row as CSV (UTF-8 with a byte-order mark, CRLF lines) atomically; false with
    // `error` set when the file cannot be written.
    bool saveCsv(const QString &path, QString *error = nullptr) const;

private:
    int sourceRow(int row) const { return m_order.empty() ? row : m_order[size_t(row)]; }
    QString exportCell(int row, int column, Format format) const;

    vjson::Array m_rows;
    std::vector<std::string> m_columnKeys;
    QStringList m_columnNames;
    std::vector<int> m_order; // view row -> row in m_rows; empty means the server's order
};
