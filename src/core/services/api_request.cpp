#include "core/services/api_request.h"

QCoro::Task<vjson::Value> sendRequest(ApiRequest request)
{
    ApiService &api = apiService();
    switch (request.method) {
    case ApiRequest::Method::get:
        co_return co_await api.get(std::move(request.address), std::move(request.query));
    case ApiRequest::Method::post:
        co_return co_await api.post(std::move(request.address), std::move(request.body));
    case ApiRequest::Method::put:
        co_return co_await api.put(std::move(request.address),
                                   request.body && request.body->is_object() ? request.body->get_object()
                                                                             : vjson::Object());
    case ApiRequest::Method::del:
        co_return co_await api.del(std::move(request.address));
    }
    co_return vjson::Value();
}
