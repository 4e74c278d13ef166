// Report definitions and results, the dataset table, and the report screens against a scripted
// server and the dev server.
#include "core/localization/app_localizations.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/state_view.h"
#include "core/widgets/text_field.h"
#include "features/reports/providers/report_data.h"
#include "features/reports/screens/report_run_screen.h"
#include "features/reports/screens/reports_screen.h"
#include "features/reports/widgets/dataset_model.h"
#include "features/reports/widgets/dataset_table_view.h"
#include "support/dev_server.h"
#include "support/signed_in_session.h"
#include "support/tooltip_text.h"

#include <QFile>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Follows report data from the server's JSON to the screen. Definitions, lists and datasets are
// parsed first, then DatasetModel sorts and exports rows, DatasetTableView counts, copies and
// saves them, and ReportRunScreen loads a definition and runs it. Most tests work on literal JSON
// or on a scripted server, whose answers must be queued before the screen that uses them is built.
// The last two share one dev server, so a change made to its data has to be undone.
vjson::Value json(const char *text) { return vjson::parse(text); }

TEST(ReportDefinition, ParametersOptionsAndDefaults)
{
    const reports::ReportDefinition def = reports::parseDefinition(json(R"({"data":{"parameters":[
        {"param_key":"p","options_static":["a",{"value":2,"label":"Two"},{"value":"v"},[1,[2]],null]},
        {"param_key":"n","input_type":"number","default_value":5},
        {"label":"No key","default_value":"x","placeholder":"hint"},
        {"param_key":"z","options_static":[],"default_value":null}
    ]}})"));
    ASSERT_EQ(def.parameters.size(), 4);
    const reports::ReportParameter &p = def.parameters[0];
    ASSERT_TRUE(p.isChoice());
    // A plain entry serves as both value and label, and an object without a label uses its value.
    // Nothing is dropped: the nested list and the null become the texts "[1, [2]]" and "null", so
    // five entries give five options.
    QStringList values, labels;
    for (const reports::ReportOption &o : p.options) {
        values << o.value;
        labels << o.label;
    }
    EXPECT_EQ(values, (QStringList{"a", "2", "v", "[1, [2]]", "null"}));
    EXPECT_EQ(labels, (QStringList{"a", "Two", "v", "[1, [2]]", "null"}));
    EXPECT_EQ(p.label, QStringLiteral("p")); // the key when there is no label
    EXPECT_EQ(p.inputType, QStringLiteral("text"));
    EXPECT_TRUE(def.parameters[1].isNumeric());
    // A parameter without a key is kept under the empty key, which is why its default "x" appears
    // under "" below.
    EXPECT_EQ(def.parameters[2].key, QString());
    EXPECT_FALSE(def.parameters[3].isChoice()); // an empty list is free input
    // Defaults stay the raw JSON values; a null default is no default.
    EXPECT_EQ(vjson::serialize(vjson::Value(def.params)), R"({"n":5,"":"x"})");
    EXPECT_EQ(vjson::serialize(vjson::Value(reports::runBody(QStringLiteral("teacher"), def.params))),
              R"({"portal":"teacher","params":{"n":5,"":"x"}})");

    // A missing data object means no parameters, whereas a present value of the wrong type, as in
    // the rows below, throws.
    EXPECT_TRUE(reports::parseDefinition(json(R"({"success":true})")).parameters.isEmpty());
    for (const char *bad : {R"({"data":{"parameters":{}}})", R"({"data":{"parameters":[1]}})",
                            R"({"data":{"parameters":[{"param_key":3}]}})", R"({"data":[]})", R"([])"})
        EXPECT_THROW(reports::parseDefinition(json(bad)), vjson::JsonError) << bad;
}

TEST(ReportList, SummariesOpenOnlyWithIntegerIds)
{
    const auto list = reports::parseReportList(json(R"({"data":{"reports":[
        {"report_id":3,"name":"A","description":"d"},{"report_id":"4"},{"report_id":1.5,"name":7},"x"]}})"));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].id.value_or(-1), 3);
    // The text "4" is not converted: the entry stays in the list, but without an id. The same goes
    // for 1.5 and for an entry that is not an object.
    EXPECT_FALSE(list[1].id);
    // The name falls back to "Report" when absent, while a numeric name such as 7 is turned into
    // text.
    EXPECT_EQ(list[1].name, QStringLiteral("Report"));
    EXPECT_FALSE(list[2].id);
    EXPECT_EQ(list[2].name, QStringLiteral("7"));
    EXPECT_FALSE(list[3].id);
    EXPECT_THROW(reports::parseReportList(json(R"({"data":{"reports":{}}})")), vjson::JsonError);
}

TEST(DatasetModel, ColumnsComeFromTheFirstRow)
{
    vjson::Value body = json(R"({"data":{"datasets":[{"name":"N","rows":[{"x":1,"y":"a"},{"y":2,"z":3},7]},{}]}})");
    QList<reports::Dataset> sets = reports::takeDatasets(body);
    ASSERT_EQ(sets.size(), 2);
    // A dataset without rows is empty, not an error; rows of the wrong type do throw, as the loop
    // at the end checks.
    EXPECT_TRUE(sets[1].rows.empty());
    DatasetModel model;
    model.setRows(std::move(sets[0].rows));
    // The z of the second row gets no column, since the first row has only x and y.
    EXPECT_EQ(model.columns(), (QStringList{"x", "y"}));
    // The bare 7 still counts as a row.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.cellText(1, 0), QString()); // later row lacks x
    EXPECT_EQ(model.cellText(1, 1), QStringLiteral("2"));
    EXPECT_EQ(model.cellText(2, 1), QString()); // not an object: empty cells
    for (const char *bad :
         {R"({"data":{"datasets":{}}})", R"({"data":{"datasets":[1]}})", R"({"data":{"datasets":[{"rows":{}}]}})"}) {
        vjson::Value b = json(bad);
        EXPECT_THROW(reports::takeDatasets(b), vjson::JsonError) << bad;
    }
}

// A cell or a column name that looks like HTML is shown as written in its tooltip, not rendered.
TEST(DatasetModel, TooltipsShowCellsAndHeadersLiterally)
{
    DatasetModel model;
    // Both the first column's name and its cell look like markup, and the second cell holds an
    // entity and a line break. The entity must not be decoded and the break must not be lost.
    model.setRows(json(R"([{"<img src='http://127.0.0.1:9/x.png'>":"<b>x</b>","n":"a &amp; b\nc"}])").as_array());
    ASSERT_EQ(model.columnCount(), 2);
    const struct {
        QVariant tip;
        QString shown;
    } rows[] = {
        {model.headerData(0, Qt::Horizontal, Qt::ToolTipRole), QStringLiteral("<img src='http://127.0.0.1:9/x.png'>")},
        {model.headerData(1, Qt::Horizontal, Qt::ToolTipRole), QStringLiteral("n")},
        {model.data(model.index(0, 0), Qt::ToolTipRole), QStringLiteral("<b>x</b>")},
        {model.data(model.index(0, 1), Qt::ToolTipRole), QStringLiteral("a &amp; b\nc")},
    };
    // Compares what a reader would see, as shownToolTip gives it, because the tooltip string
    // itself may carry markup or escapes.
    for (const auto &row : rows)
        EXPECT_EQ(shownToolTip(row.tip.toString()).toStdString(), row.shown.toStdString());
    // What the table shows and reads out stays the bare text.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QStringLiteral("n"));
}

TEST(DatasetModel, SortsNumbersAsNumbersAndKeepsEmptyCellsLast)
{
    DatasetModel model;
    // Mixes numbers, numbers written as text, words, a null and a row without the key, so that one
    // column covers each kind.
    model.setRows(json(R"([{"v":10},{"v":"9"},{"v":null},{"v":"b"},{"v":2.5},{},{"v":"A"},{"v":"-1"}])").as_array());
    // Reads the column by current row number, that is, in sorted order.
    auto column = [&] {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.cellText(r, 0);
        return out;
    };
    // "9" and "-1" sort by value among the real numbers, so 9 comes before 10, which a text
    // comparison would reverse. Words follow the numbers, then come the null and the missing cell.
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(column(), (QStringList{"-1", "2.5", "9", "10", "A", "b", "null", ""}));
    // Words and numbers swap ends, but the null and the missing cell stay last, so descending
    // order is not simply the ascending list reversed.
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(column(), (QStringList{"b", "A", "10", "9", "2.5", "-1", "null", ""}));
    // Column -1 means no sorting; 10 was the first value received.
    model.sort(-1);
    EXPECT_EQ(column().first(), QStringLiteral("10")); // the server's order again
}

TEST(DatasetModel, ExportsAreSpreadsheetSafe)
{
    DatasetModel model;
    model.setRows(json(R"([{"name":"a\tb","formula":"=1+1","neg":"-5","note":"say \"hi\"","n":-3}])").as_array());
    // "=1+1" gets a leading apostrophe so that a spreadsheet takes it as text and does not
    // calculate it, while "-5" is a plain number and stays as it is. A cell with a tab or a quote
    // is wrapped in quotes, and inner quotes are doubled.
    EXPECT_EQ(model.exportAll(DatasetModel::Format::tsv),
              QStringLiteral("name\tformula\tneg\tnote\tn\n\"a\tb\"\t'=1+1\t-5\t\"say \"\"hi\"\"\"\t-3\n"));
    // With commas as separators the tab needs no quoting, and lines end in a carriage return and
    // line feed instead of a bare line feed.
    EXPECT_EQ(model.exportAll(DatasetModel::Format::csv),
              QStringLiteral("name,formula,neg,note,n\r\na\tb,'=1+1,-5,\"say \"\"hi\"\"\",-3\r\n"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    ASSERT_TRUE(model.saveCsv(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved file starts with the UTF-8 byte order mark, which the text from exportAll does not
    // have; it lets a program recognise the encoding.
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBFname,"));
    QString error;
    // The folders in this path do not exist, so the file cannot be opened; the call must return
    // false and fill in the error.
    EXPECT_FALSE(model.saveCsv(dir.filePath(QStringLiteral("missing/dir/out.csv")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The row count under a table is a counted phrase: "1 row", not "1 rows", and Russian's three forms.
TEST(DatasetTableView, CountsItsRowsInTheLanguage)
{
    // Puts English back when the test ends, whichever case ran last.
    struct LanguageBack {
        ~LanguageBack() { AppLocalizations::setCurrentLanguage(QStringLiteral("en")); }
    } back;
    // The Russian form depends on the last digits, not just on one or many: 21 takes the same form
    // as 1, while 3 and 5 each have their own.
    const struct {
        const char *language;
        int rows;
        QString shown;
    } cases[] = {
        {"en", 1, QStringLiteral("1 row")},    {"en", 2, QStringLiteral("2 rows")},
        {"ru", 1, QStringLiteral("1 строка")}, {"ru", 3, QStringLiteral("3 строки")},
        {"ru", 5, QStringLiteral("5 строк")},  {"ru", 21, QStringLiteral("21 строка")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // Switched before the view is built, so that its labels start out in this language.
        AppLocalizations::setCurrentLanguage(QString::fromLatin1(c.language));
        vjson::Array rows;
        for (int i = 0; i < c.rows; ++i)
            rows.push_back(json(R"({"a":1})"));
        DatasetTableView view({QString(), std::move(rows)});
        // Searches the texts of all labels, so the test does not depend on where the count stands
        // or what its label is called.
        QStringList texts;
        for (const QLabel *label : view.findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(c.shown)) << qPrintable(texts.join(u'|'));
    }
}

TEST(DatasetTableView, CopiesTheSelectionAndSavesThroughThePrompt)
{
    DatasetTableView view({QStringLiteral("T/1"), json(R"([{"a":1,"b":2,"c":3},{"a":4,"b":5,"c":6}])").as_array()});
    QTableView *table = view.table();
    // Picks the second row's cells under b and c. The copied text must carry the headers of just
    // these columns, then 5 and 6.
    table->selectionModel()->select(view.model()->index(1, 1), QItemSelectionModel::Select);
    table->selectionModel()->select(view.model()->index(1, 2), QItemSelectionModel::Select);
    EXPECT_EQ(view.selectionText(), QStringLiteral("b\tc\n5\t6\n"));
    // With nothing selected, the whole table is copied.
    table->clearSelection();
    EXPECT_EQ(view.selectionText(), QStringLiteral("a\tb\tc\n1\t2\t3\n4\t5\t6\n"));

    QTemporaryDir dir;
    QString suggested;
    // Takes the place of the file dialog, which would wait for a user: it notes the suggested name
    // and returns a path in the temporary folder.
    DatasetTableView::setSavePathPrompt([&](QWidget *, const QString &name) {
        suggested = name;
        return dir.filePath(QStringLiteral("saved.csv"));
    });
    view.saveCsv();
    // The slash in the title "T/1" is replaced, since it would act as a folder separator in a file
    // name.
    EXPECT_EQ(suggested, QStringLiteral("T_1.csv"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("saved.csv"))));

    DatasetTableView empty(reports::Dataset{});
    EXPECT_TRUE(empty.isEmptyDataset());
}

TEST(ReportRunScreen, DefaultsGoRawUntilEditedThenAsText)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(R"({"user_id":3,"role":"teacher","first_name":"F"})", "educational"));
    // The default 9 matches neither option value, "a" nor "2"; this is the case the drop-down and
    // the first run are checked for.
    s.answer(R"({"data":{"parameters":[{"param_key":"n","input_type":"number","default_value":5},
        {"param_key":"c","label":"Class","options_static":["a",{"value":2,"label":"Two"}],"default_value":9}]}})");
    ReportRunScreen screen(7, QStringLiteral("R"), QStringLiteral("teacher"));
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoadingDefinition(); }));
    ASSERT_EQ(s.server->requests().size(), 1);
    EXPECT_EQ(s.server->requests()[0].target, "/api/portal-reports/7?portal=teacher");
    // One field per parameter, in the definition's order: 0 is the number, 1 the choice.
    ASSERT_EQ(screen.fields().size(), 2);
    auto *drop = qobject_cast<DropDown *>(screen.fields()[1]);
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->items(), (QStringList{"a", "Two"}));
    EXPECT_EQ(drop->currentIndex(), -1); // a default that matches no option

    s.server->clear();
    s.answer(R"({"data":{"datasets":[{"name":"D","rows":[{"x":1}]}]}})");
    // Nothing has been edited, so the defaults go out as the numbers 5 and 9, even though the
    // drop-down shows no choice for 9.
    await(screen.run());
    ASSERT_EQ(s.server->requests().size(), 1);
    EXPECT_EQ(s.server->requests()[0].target, "/api/portal-reports/7/run");
    EXPECT_EQ(s.server->requests()[0].body, R"({"portal":"teacher","params":{"n":5,"c":9}})");
    EXPECT_EQ(screen.tables().size(), 1);

    qobject_cast<TextField *>(screen.fields()[0])->setText(QStringLiteral("6"));
    // Picks "Two", whose value "2" is sent, not its label.
    drop->setCurrentIndex(1);
    // Makes the second run's request the first one recorded.
    s.server->clear();
    s.answer(R"({"success":false,"message":"Bad params"})", 422);
    await(screen.run());
    EXPECT_EQ(s.server->requests()[0].body, R"({"portal":"teacher","params":{"n":"6","c":"2"}})");
    EXPECT_EQ(screen.error().value_or(QString()), QStringLiteral("Bad params"));
    EXPECT_EQ(screen.tables().size(), 1); // the last result stays
}

TEST(ReportRunScreen, WithoutParametersRunsAtOnceAndAFailedDefinitionOffersNoForm)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    // Queued in the order of use: the definition first, then the result of the run that the screen
    // starts by itself.
    s.answer(R"({"data":{"parameters":[]}})");
    s.answer(R"({"data":{"datasets":[{"rows":[]}]}})");
    ReportRunScreen screen(2, QStringLiteral("R"), QStringLiteral("student"));
    // Waits for the run to end as well, because the second request is recorded before its answer
    // has been handled.
    ASSERT_TRUE(waitUntil([&] { return s.server->requests().size() == 2 && !screen.isRunning(); }));
    EXPECT_EQ(s.server->requests()[1].method, "POST");
    EXPECT_EQ(s.server->requests()[1].body, R"({"portal":"student","params":{}})");
    // isHidden tells whether the button itself was hidden. isVisible would be false in any case,
    // since the screen is never shown.
    EXPECT_TRUE(screen.runButton()->isHidden());

    s.server->clear();
    s.answer(R"({"success":false,"message":"Report not found"})", 404);
    ReportRunScreen missing(99, QStringLiteral("R"), QStringLiteral("student"));
    ASSERT_TRUE(waitUntil([&] { return !missing.isLoadingDefinition(); }));
    EXPECT_EQ(missing.error().value_or(QString()), QStringLiteral("Report not found"));
    EXPECT_TRUE(missing.fields().isEmpty());
    EXPECT_EQ(s.server->requests().size(), 1); // no run after a failed definition
}

// Starts one dev server for the whole suite and points the tests at it. The pointer is static
// because the suite's setup and teardown are static functions that run outside any single test.
class ReportsAgainstDevServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new DevServer;
        // If the start fails, the server's own output is printed as the reason.
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static DevServer *server;
};
DevServer *ReportsAgainstDevServer::server = nullptr;

TEST_F(ReportsAgainstDevServer, AParentRunsAReportWithParameters)
{
    SignedInSession s(false);
    // Set before the login, so that this and the later requests go to the dev server.
    AppConfig::setServerOriginForTesting(server->origin());
    ASSERT_TRUE(await(s.auth->login(QStringLiteral("parent"), QStringLiteral("parent123"))));
    ReportsScreen list;
    ASSERT_TRUE(waitUntil([&] { return list.loadState().phase() == LoadState::Phase::ready; }));
    EXPECT_EQ(list.portal(), QStringLiteral("parent"));
    ASSERT_FALSE(list.reportList().isEmpty());
    EXPECT_EQ(list.reportList()[0].name, QStringLiteral("My progress by topic"));

    // The first report needs an integer id here, because the optional is dereferenced directly.
    ReportRunScreen screen(*list.reportList()[0].id, list.reportList()[0].name, list.portal());
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoadingDefinition(); }));
    ASSERT_EQ(screen.fields().size(), 3);
    // Fills only the second of three fields; the text narrows the result to the two topics counted
    // below.
    qobject_cast<TextField *>(screen.fields()[1])->setText(QStringLiteral("equation"));
    await(screen.run());
    // GoogleTest evaluates the streamed message only on failure, that is, only when there is an
    // error to dereference.
    ASSERT_FALSE(screen.error()) << screen.error()->toStdString();
    ASSERT_EQ(screen.tables().size(), 1);
    auto *table = static_cast<DatasetTableView *>(screen.tables()[0]);
    EXPECT_EQ(table->model()->rowCount(), 2); // linear and quadratic equations
    EXPECT_EQ(table->model()->columns().first(), QStringLiteral("topic"));
}

TEST_F(ReportsAgainstDevServer, TheLargeDatasetArrivesWhole)
{
    SignedInSession s(false);
    AppConfig::setServerOriginForTesting(server->origin());
    ASSERT_TRUE(await(s.auth->login(QStringLiteral("teacher"), QStringLiteral("teacher123"))));
    // Has the dev server produce the large result before the report is run.
    ASSERT_EQ(server->admin(QStringLiteral("reports/large"), R"({"rows":20000})"), 200);
    ReportRunScreen screen(4, QStringLiteral("Answer log export"), QStringLiteral("teacher"));
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoadingDefinition(); }));
    await(screen.run());
    // Undone before the checks on the result, so that a failed one cannot leave the large data
    // behind in the shared server.
    server->admin(QStringLiteral("reports/reset"));
    ASSERT_EQ(screen.tables().size(), 1);
    auto *table = static_cast<DatasetTableView *>(screen.tables()[0]);
    // The count must match the number asked for, which rules out a cut-off or paging on the way.
    EXPECT_EQ(table->model()->rowCount(), 20000);
    EXPECT_EQ(table->model()->columnCount(), 12);
}

} // namespace
