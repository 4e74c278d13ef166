#pragma once
// One request as a value: method, address, query and body. Providers build their requests with
// free functions that return one of these, so the address and the body are checked by tests
// without a server, and sendRequest() hands it to the one HTTP client.
#include "core/json/json.h"
#include "core/services/api_service.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

struct ApiRequest {
    enum class Method { get, post, put, del };

    Method method = Method::get;
    QString address;
    QueryParams query;
    std::optional<vjson::Value> body;
    // Files of a multipart POST (one part named "files" each, in order); a request with files has
    // no JSON body.
    QStringList files;

    static ApiRequest get(QString address, QueryParams query = {})
    {
        return {Method::get, std::move(address), std::move(query), std::nullopt};
    }
    static ApiRequest post(QString address, std::optional<vjson::Value> body = std::nullopt)
    {
        return {Method::post, std::move(address), {}, std::move(body)};
    }
    static ApiRequest put(QString address, vjson::Object body)
    {
        return {Method::put, std::move(address), {}, vjson::Value(std::move(body))};
    }
    static ApiRequest del(QString address) { return {Method::del, std::move(address), {}, std::nullopt}; }
    static ApiRequest upload(QString address, QStringList files)
    {
        return {Method::post, std::move(address), {}, std::nullopt, std::move(files)};
    }
};

// Sends `request` through apiService() and returns the decoded answer.
QCoro::Task<vjson::Value> sendRequest(ApiRequest request);
