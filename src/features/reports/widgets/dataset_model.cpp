/*
 * Serves decoded JSON rows to a table view, sorts them and writes them out as TSV or CSV. Callers
 * speak in view rows; cell() turns a view row into an index into m_rows through m_order, and
 * display and export both read through it, so an export follows the order on screen. sort()
 * replaces m_order and leaves m_rows untouched, which is how the server's order can come back.
 * setRows() has to drop m_order, because its indexes belong to the old rows.
 */
#include "features/reports/widgets/dataset_model.h"

#include "core/localization/app_localizations.h"
#include "core/widgets/plain_tooltip.h"

#include <QCollator>
#include <QFont>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace vjson;

namespace {

QString valueText(const Value &v) { return v.is_string() ? toQString(v.get_string()) : textForm(v); }

// A text that reads as a number in full ("12", "-3.5", "1e3"), for sorting and export.
bool numericText(const QString &s, double *out = nullptr)
{
    if (s.isEmpty())
        return false;
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    if (ok && std::isfinite(d)) {
        if (out)
            *out = d;
        return true;
    }
    return false;
}

} // namespace

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DatasetModel::setRows(Array rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_order.clear();
    m_columnKeys.clear();
    m_columnNames.clear();
    // Leading rows that are not objects are skipped, and the loop ends at the first object. If
    // there is none, the model has rows but no columns.
    for (const Value &row : m_rows) {
        if (!row.is_object())
            continue;
        for (const auto &kv : row.get_object()) {
            m_columnKeys.emplace_back(kv.key());
            m_columnNames << toQString(kv.key());
        }
        break;
    }
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnKeys.size());
}

// Takes a view row. The range check comes before sourceRow(), which indexes m_order unchecked. The
// result points into m_rows, so it does not survive the next setRows().
const Value *DatasetModel::cell(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_columnKeys.size()))
        return nullptr;
    const Value &r = m_rows[size_t(sourceRow(row))];
    if (!r.is_object())
        return nullptr;
    return r.get_object().if_contains(m_columnKeys[size_t(column)]);
}

QString DatasetModel::cellText(int row, int column) const
{
    const Value *v = cell(row, column);
    return v ? valueText(*v) : QString();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(index.row(), index.column());
    case Qt::ToolTipRole:
        return plainToolTip(cellText(index.row(), index.column()));
    case Qt::TextAlignmentRole: {
        // Numbers line up at the end of their cells, as in a spreadsheet.
        const Value *v = cell(index.row(), index.column());
        // Goes by the JSON type alone: the text "12" sorts as a number but is aligned like other
        // text.
        const bool number = v && (v->is_int64() || v->is_uint64() || v->is_double());
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnNames.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_columnNames.at(section);
    if (role == Qt::ToolTipRole)
        return plainToolTip(m_columnNames.at(section));
    return {};
}

// Builds the new order in next before any signal goes out, then swaps it in and moves the
// persistent indexes. For a column out of range, such as -1, next stays empty, which sourceRow()
// reads as the server's order.
void DatasetModel::sort(int column, Qt::SortOrder order)
{
    const int n = int(m_rows.size());
    std::vector<int> next;
    if (column >= 0 && column < int(m_columnKeys.size())) {
        // One key per row, made once: a number, a collation key, or nothing.
        struct Key {
            int kind = 2; // 0 number, 1 text, 2 empty
            double number = 0;
            // Index into texts, which holds collation keys for text cells only; -1 for the other
            // kinds.
            int text = -1;
        };
        std::vector<Key> keys(size_t(n), Key{});
        std::vector<QCollatorSortKey> texts;
        QCollator collator(QLocale(AppLocalizations::current().languageCode()));
        // Numeric mode puts "item 2" before "item 10", where a plain comparison would do the
        // reverse.
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const std::string &name = m_columnKeys[size_t(column)];
        for (int i = 0; i < n; ++i) {
            const Value &row = m_rows[size_t(i)];
            const Value *v = row.is_object() ? row.get_object().if_contains(name) : nullptr;
            Key &k = keys[size_t(i)];
            if (!v || v->is_null())
                continue;
            if (v->is_int64() || v->is_uint64() || v->is_double()) {
                k.kind = 0;
                k.number = v->to_number<double>();
                continue;
            }
            const QString s = valueText(*v);
            if (s.isEmpty())
                continue;
            if (numericText(s, &k.number)) {
                k.kind = 0;
                continue;
            }
            k.kind = 1;
            k.text = int(texts.size());
            texts.push_back(collator.sortKey(s));
        }
        next.resize(size_t(n));
        // Starts from the server's order, not the current one, so rows with equal keys keep the
        // server's order whatever was sorted before.
        for (int i = 0; i < n; ++i)
            next[size_t(i)] = i;
        const bool descending = order == Qt::DescendingOrder;
        // The cells 10, "abc", null, "2" come out as "2", 10, "abc", null when ascending and as
        // "abc", 10, "2", null when descending. Descending reverses the comparison instead of the
        // finished list, which keeps empty cells last and equal rows in their order.
        std::stable_sort(next.begin(), next.end(), [&](int a, int b) {
            const Key &x = keys[size_t(a)];
            const Key &y = keys[size_t(b)];
            if (x.kind != y.kind) {
                if (x.kind == 2 || y.kind == 2)
                    return y.kind == 2; // empty cells last either way
                return descending ? x.kind > y.kind : x.kind < y.kind;
            }
            int c = 0;
            if (x.kind == 0)
                c = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
            else if (x.kind == 1)
                c = texts[size_t(x.text)].compare(texts[size_t(y.text)]);
            return descending ? c > 0 : c < 0;
        });
    }

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selections and other persistent indexes follow their rows to the new places.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> sourceOf;
    sourceOf.reserve(size_t(persistent.size()));
    for (const QModelIndex &i : persistent)
        sourceOf.push_back(sourceRow(i.row()));
    m_order = std::move(next);
    if (!persistent.isEmpty()) {
        // The inverse of the new order, from source row to view row. With m_order {2, 0, 1} it
        // becomes {1, 2, 0}, so a selection on source row 0 moves to view row 1.
        std::vector<int> viewOf(size_t(n), 0);
        for (int v = 0; v < n; ++v)
            viewOf[size_t(sourceRow(v))] = v;
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (qsizetype i = 0; i < persistent.size(); ++i)
            moved << index(viewOf[size_t(sourceOf[size_t(i)])], persistent.at(i).column());
        changePersistentIndexList(persistent, moved);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString DatasetModel::exportCell(int row, int column, Format format) const
{
    const Value *v = cell(row, column);
    if (!v)
        return {};
    QString s = valueText(*v);
    // Formula injection: a text starting as a formula would run in the spreadsheet it is pasted in.
    if (v->is_string() && !s.isEmpty() && QStringView(u"=+-@\t\r").contains(s.front()) && !numericText(s))
        s.prepend(u'\'');
    const QChar separator = format == Format::csv ? u',' : u'\t';
    if (s.contains(separator) || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r')
        || (format == Format::csv && (s.startsWith(u' ') || s.endsWith(u' ')))) {
        s.replace(u'"', QStringLiteral("\"\""));
        s = u'"' + s + u'"';
    }
    return s;
}

// Every line ends with the newline, the last one too, so an empty rows list gives just the line of
// column names.
QString DatasetModel::exportText(Format format, const std::vector<int> &rows, const std::vector<int> &columns) const
{
    const QString separator = format == Format::csv ? QStringLiteral(",") : QStringLiteral("\t");
    const QString newline = format == Format::csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    auto quoteName = [&](QString name) {
        if (name.contains(separator) || name.contains(u'"') || name.contains(u'\n')) {
            name.replace(u'"', QStringLiteral("\"\""));
            name = u'"' + name + u'"';
        }
        return name;
    };
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c)
            out += separator;
        out += quoteName(m_columnNames.value(columns[c]));
    }
    out += newline;
    for (int r : rows) {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c)
                out += separator;
            out += exportCell(r, columns[c], format);
        }
        out += newline;
    }
    return out;
}

QString DatasetModel::exportAll(Format format) const
{
    std::vector<int> rows(m_rows.size());
    // These are view rows, which exportCell() maps through the current sort.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    std::vector<int> columns(m_columnKeys.size());
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = int(i);
    return exportText(format, rows, columns);
}

bool DatasetModel::saveCsv(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write("\xEF\xBB\xBF"); // spreadsheets read the file as UTF-8 only with the mark
    file.write(exportAll(Format::csv).toUtf8());
    // QSaveFile remembers a failed write and then refuses to commit, so this one check covers both
    // writes above. Until it succeeds, a file already at path keeps its old content.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
