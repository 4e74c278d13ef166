// Any status, content type and body from the server ends as a value or an ApiException.
#include "core/services/api_service.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int status = 100 + (data[0] | (data[1] << 8)) % 500;
    const size_t ctLen = data[2] % 48;
    if (size < 3 + ctLen)
        return 0;
    const QByteArray contentType(reinterpret_cast<const char *>(data + 3), qsizetype(ctLen));
    const QByteArray body(reinterpret_cast<const char *>(data + 3 + ctLen), qsizetype(size - 3 - ctLen));
    try {
        (void)api_detail::handleResponse(status, contentType, body);
    } catch (const ApiException &) {}
    (void)api_detail::matchSessionCookie(body);
    return 0;
}
