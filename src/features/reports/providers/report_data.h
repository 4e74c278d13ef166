#pragma once
// What the client reads from the server's report definitions and results. Reports are defined
// entirely on the server; these readers only turn its JSON into the shapes the screens draw.
// Every reader either returns a usable value or throws vjson::JsonError naming what was wrong.
#include "core/json/json.h"
#include "core/services/api_request.h"

#include <QCoroTask>

#include <QList>
#include <QString>

#include <optional>

class AuthProvider;

namespace reports {

// The text sent as `portal`: the signed-in user's role, or "student" without a user.
QString portalOf(const AuthProvider *auth);

struct ReportSummary {
    std::optional<qint64> id; // only a JSON integer opens the report
    QString name; // "Report" when missing
    QString description;
};
// The body's data.reports (empty when missing); must be a list. Entries that are not objects are
// listed with the defaults and cannot be opened.
QList<ReportSummary> parseReportList(const vjson::Value &body);

struct ReportOption {
    QString value; // what is sent
    QString label; // what is shown
};

struct ReportParameter {
    QString key; // `param_key`, "" when missing
    QString label; // `label`, else the key
    QString inputType; // `input_type`, else "text"
    QString placeholder;
    QList<ReportOption> options; // from a non-empty `options_static`
    std::optional<vjson::Value> defaultValue; // present and not null

    bool isNumeric() const { return inputType == QLatin1String("number"); }
    bool isChoice() const { return !options.isEmpty(); }
};

struct ReportDefinition {
    QList<ReportParameter> parameters;
    // The defaults, as the raw JSON values the definition holds, under their keys.
    vjson::Object params;
};
// The body's data.parameters (empty when missing); must be a list of objects.
ReportDefinition parseDefinition(const vjson::Value &body);
// An option of options_static: an object with `value` and `label`, or a bare value that is both.
ReportOption parseOption(const vjson::Value &option);

struct Dataset {
    QString name; // no heading when empty
    vjson::Array rows; // row objects mapping column names to values
};
// The body's data.datasets (empty when missing); must be a list of objects whose `rows` (empty when
// missing) is a list. Takes the rows out of `body` instead of copying them.
QList<Dataset> takeDatasets(vjson::Value &body);

// The query of the list and definition requests: `portal`.
QueryParams portalQuery(const QString &portal);

// The run request: `portal`, then `params`.
vjson::Object runBody(const QString &portal, const vjson::Object &params);

// The three requests: the portal's list, one report's definition, and a run with `params`.
ApiRequest listRequest(const QString &portal);
ApiRequest definitionRequest(qint64 reportId, const QString &portal);
ApiRequest runRequest(qint64 reportId, const QString &portal, const vjson::Object &params);

QCoro::Task<QList<ReportSummary>> fetchList(QString portal);
QCoro::Task<ReportDefinition> fetchDefinition(qint64 reportId, QString portal);
// The text a parameter's current value shows as ("" when absent).
QString valueText(const vjson::Object &params, const QString &key);

// The values a run sends, under their parameter keys: first the definition's defaults, as the raw
// JSON values it holds (a default 5 is sent as the number 5), then whatever the user typed or chose,
// as text. The run page keeps them and sends them whole.
class ParamValues {
public:
    ParamValues() = default;
    explicit ParamValues(vjson::Object values) : m_values(std::move(values)) {}

    bool contains(const QString &key) const;
    // The value's text form ("" when absent).
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    const vjson::Object &json() const { return m_values; }

private:
    vjson::Object m_values;
};

QCoro::Task<QList<Dataset>> runReport(qint64 reportId, QString portal, ParamValues params);

} // namespace reports
