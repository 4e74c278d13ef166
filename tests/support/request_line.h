#pragma once
// One request in one line, for tables of request builders: "POST /exams/3/start {}". The address
// is shown without the API base, the query as ?k=v&..., the body in compact JSON.
#include "core/config/app_config.h"
#include "core/services/api_request.h"

#include <string>

inline std::string requestLine(const ApiRequest &r)
{
    static const char *const methods[] = {"GET", "POST", "PUT", "DELETE"};
    QString address = r.address;
    const QString base = AppConfig::apiBaseUrl();
    if (address.startsWith(base))
        address = address.mid(base.size());
    std::string line = std::string(methods[int(r.method)]) + ' ' + address.toStdString();
    for (qsizetype i = 0; i < r.query.size(); ++i)
        line += (i ? '&' : '?') + r.query[i].first.toStdString() + '=' + r.query[i].second.toStdString();
    if (r.body)
        line += ' ' + vjson::serialize(*r.body);
    for (const QString &file : r.files)
        line += " <" + file.toStdString() + '>';
    return line;
}
