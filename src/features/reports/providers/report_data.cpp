/*
 * Builds the report requests and turns the server's JSON answers into summaries, definitions and
 * datasets. Each fetch sends its request, waits for the body and hands it to the matching parser.
 * The parsers reach their section through dataMember: a missing section gives an empty result, a
 * wrongly shaped one throws. A definition's defaults can start a ParamValues, which collects the
 * user's input as text and is sent whole by runReport. The functions keep no state between calls.
 */
#include "features/reports/providers/report_data.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/session/auth_provider.h"

using namespace vjson;

namespace reports {

namespace {

// JSON object keys are UTF-8 std::string, and toStdString produces UTF-8, so keys with non-ASCII
// letters match as well.
std::string key(const QString &k) { return k.toStdString(); }

// `data.<name>`, or null when either level is missing; `data` must be an object when present.
const Value *dataMember(const Value &body, std::string_view name)
{
    // The result points into `body`, so it is valid only while the body lives and that part of it
    // is unchanged.
    if (!body.is_object())
        throw JsonError(std::string("answer: expected an object, got ") + typeName(body));
    const Value *data = find(body.get_object(), "data");
    if (!data)
        return nullptr;
    if (!data->is_object())
        throw JsonError(std::string("data: expected an object, got ") + typeName(*data));
    return find(data->get_object(), name);
}

// A text key read leniently: the text of a string, the text form of anything else, nullopt when
// missing or null.
std::optional<QString> looseText(const Object &o, std::string_view k)
{
    const Value *v = find(o, k);
    if (!v)
        return std::nullopt;
    return v->is_string() ? toQString(v->get_string()) : textForm(*v);
}

} // namespace

// The auth pointer may be null; that counts as having no user.
QString portalOf(const AuthProvider *auth)
{
    if (auth && auth->user())
        return auth->user()->role;
    return QStringLiteral("student");
}

QList<ReportSummary> parseReportList(const Value &body)
{
    QList<ReportSummary> out;
    const Value *list = dataMember(body, "reports");
    if (!list)
        return out;
    if (!list->is_array())
        throw JsonError(std::string("data.reports: expected a list, got ") + typeName(*list));
    for (const Value &entry : list->get_array()) {
        ReportSummary s;
        // The translated default is fixed at parse time; a list already parsed keeps it when the
        // language changes.
        s.name = AppLocalizations::current().get(u"report");
        if (entry.is_object()) {
            const Object &o = entry.get_object();
            // An id sent as text, such as "12", or as a fraction leaves `id` empty. Unsigned
            // values above the signed 64-bit range are capped at INT64_MAX, because a plain
            // conversion would turn 9223372036854775808 negative.
            if (const Value *id = o.if_contains("report_id"); id && (id->is_int64() || id->is_uint64()))
                s.id = id->is_int64() ? id->get_int64() : qint64(std::min<std::uint64_t>(id->get_uint64(), INT64_MAX));
            s.name = looseText(o, "name").value_or(s.name);
            s.description = looseText(o, "description").value_or(QString());
        }
        out.append(std::move(s));
    }
    return out;
}

ReportOption parseOption(const Value &option)
{
    // In an object without a label the value is shown instead: {"value": 5} gives "5" for both. A
    // bare 5 gives the same result through the last lines.
    if (option.is_object()) {
        const Object &o = option.get_object();
        ReportOption r;
        const Value *value = o.if_contains("value");
        r.value = value ? (value->is_string() ? toQString(value->get_string()) : textForm(*value)) : QString();
        r.label = looseText(o, "label").value_or(r.value);
        return r;
    }
    const QString text = option.is_string() ? toQString(option.get_string()) : textForm(option);
    return {text, text};
}

ReportDefinition parseDefinition(const Value &body)
{
    ReportDefinition def;
    const Value *list = dataMember(body, "parameters");
    if (!list)
        return def;
    if (!list->is_array())
        throw JsonError(std::string("data.parameters: expected a list, got ") + typeName(*list));
    // Counts entries only so that an error can name the offending one, as in "data.parameters[2]".
    int index = 0;
    for (const Value &entry : list->get_array()) {
        if (!entry.is_object())
            throw JsonError("data.parameters[" + std::to_string(index) + "]: expected an object, got "
                            + typeName(entry));
        const Object &o = entry.get_object();
        ReportParameter p;
        p.key = optString(o, {"param_key"}).value_or(QString());
        p.label = looseText(o, "label").value_or(p.key);
        p.inputType = looseText(o, "input_type").value_or(QStringLiteral("text"));
        p.placeholder = looseText(o, "placeholder").value_or(QString());
        // Anything but a list is ignored here rather than rejected; the parameter then has no
        // options and is not a choice.
        if (const Value *options = find(o, "options_static"); options && options->is_array())
            for (const Value &option : options->get_array())
                p.options.append(parseOption(option));
        // The default is stored twice: on the parameter, and in `params` for the run. If two
        // parameters share a key, the later default replaces the earlier one in `params`.
        if (const Value *d = find(o, "default_value")) {
            p.defaultValue = *d;
            def.params[key(p.key)] = *d;
        }
        def.parameters.append(std::move(p));
        ++index;
    }
    return def;
}

QList<Dataset> takeDatasets(Value &body)
{
    QList<Dataset> out;
    const Value *found = dataMember(body, "datasets");
    if (!found)
        return out;
    if (!found->is_array())
        throw JsonError(std::string("data.datasets: expected a list, got ") + typeName(*found));
    // dataMember returns a const pointer, but the body itself was passed as non-const, so removing
    // the const is allowed. Write access is needed to move the rows out.
    Array &list = const_cast<Value *>(found)->get_array();
    out.reserve(qsizetype(list.size()));
    int index = 0;
    for (Value &entry : list) {
        const std::string where = "data.datasets[" + std::to_string(index++) + "]";
        if (!entry.is_object())
            throw JsonError(where + ": expected an object, got " + typeName(entry));
        Object &o = entry.get_object();
        Dataset d;
        if (const Value *name = find(o, "name"); name && name->is_string())
            d.name = toQString(name->get_string());
        // if_contains gives a pointer that can be written through. Missing and null rows both
        // leave the dataset with an empty list.
        if (Value *rows = o.if_contains("rows"); rows && !rows->is_null()) {
            if (!rows->is_array())
                throw JsonError(where + ".rows: expected a list, got " + typeName(*rows));
            // From here on the body no longer holds these rows. If a later entry throws, the rows
            // already taken are lost with `out`, so the body must not be parsed again.
            d.rows = std::move(rows->get_array());
        }
        out.append(std::move(d));
    }
    return out;
}

QueryParams portalQuery(const QString &portal) { return {{QStringLiteral("portal"), portal}}; }

Object runBody(const QString &portal, const Object &params)
{
    Object body;
    body["portal"] = fromQString(portal);
    // Copies the values, so the caller can change its own set and run again.
    body["params"] = params;
    return body;
}

QString valueText(const Object &params, const QString &k)
{
    const Value *v = params.if_contains(key(k));
    if (!v)
        return {};
    return v->is_string() ? toQString(v->get_string()) : textForm(*v);
}

ApiRequest listRequest(const QString &portal)
{
    return ApiRequest::get(AppConfig::portalReportsListUrl(), portalQuery(portal));
}

ApiRequest definitionRequest(qint64 reportId, const QString &portal)
{
    return ApiRequest::get(AppConfig::portalReportUrl(reportId), portalQuery(portal));
}

ApiRequest runRequest(qint64 reportId, const QString &portal, const vjson::Object &params)
{
    return ApiRequest::post(AppConfig::portalReportRunUrl(reportId), vjson::Value(runBody(portal, params)));
}

// The portal is taken by value: a coroutine keeps its parameters in its own frame, while a
// reference could dangle once it suspends. Errors from the request or the parser reach whoever
// awaits the task.
QCoro::Task<QList<ReportSummary>> fetchList(QString portal)
{
    co_return parseReportList(co_await sendRequest(listRequest(portal)));
}

QCoro::Task<ReportDefinition> fetchDefinition(qint64 reportId, QString portal)
{
    co_return parseDefinition(co_await sendRequest(definitionRequest(reportId, portal)));
}

bool ParamValues::contains(const QString &k) const { return m_values.contains(key(k)); }

QString ParamValues::text(const QString &k) const { return valueText(m_values, k); }

// Replaces a default of any type with a string: after typing 7 over the number 5, the run sends
// "7".
void ParamValues::setText(const QString &k, const QString &text) { m_values[key(k)] = fromQString(text); }

QCoro::Task<QList<Dataset>> runReport(qint64 reportId, QString portal, ParamValues params)
{
    // Kept in a non-const local because takeDatasets moves the rows out of it.
    vjson::Value body = co_await sendRequest(runRequest(reportId, portal, params.json()));
    co_return takeDatasets(body);
}

} // namespace reports
