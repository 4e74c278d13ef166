/*
 * Picks the ApiService call for the request's method and passes its answer, or its exception, on
 * to the awaiting code.
 */
#include "core/services/api_request.h"

// Taken by value, so the request lives in the coroutine while it is suspended and its parts can be
// moved out.
QCoro::Task<vjson::Value> sendRequest(ApiRequest request)
{
    ApiService &api = apiService();
    switch (request.method) {
    case ApiRequest::Method::get:
        co_return co_await api.get(std::move(request.address), std::move(request.query));
    case ApiRequest::Method::post:
        // Files are checked first: a body set beside them is not sent.
        if (!request.files.isEmpty())
            co_return co_await api.postMultipart(std::move(request.address), {}, std::move(request.files));
        co_return co_await api.post(std::move(request.address), std::move(request.body));
    // An absent body, or one that is not an object, goes out as an empty object.
    case ApiRequest::Method::put: {
        // Named, not a temporary of the awaited expression: g++ 12 destroys such temporaries twice.
        vjson::Object body = request.body && request.body->is_object() ? request.body->get_object() : vjson::Object();
        QCoro::Task<vjson::Value> sending = api.put(std::move(request.address), std::move(body));
        co_return co_await std::move(sending);
    }
    case ApiRequest::Method::del:
        co_return co_await api.del(std::move(request.address));
    }
    co_return vjson::Value();
}
