/*
 * Turns a refusal inside an answer into an ApiException.
 */
#include "core/services/api_refusal.h"

#include "core/services/api_exception.h"

namespace api_refusal {

void throwIfRefused(const vjson::Value &answer, const QString &fallback)
{
    if (!answer.is_object())
        return;
    const vjson::Object &o = answer.get_object();
    const auto success = o.find("success");
    // A missing or non-boolean "success", such as 0 or "false" in quotes, does not count as a
    // refusal.
    if (success == o.end() || !success->value().is_bool() || success->value().get_bool())
        return;
    const vjson::Value *message = vjson::find(o, "message");
    QString text = message ? vjson::textForm(*message).trimmed() : QString();
    if (text.isEmpty())
        text = fallback.isEmpty() ? QStringLiteral("Exception: The server refused the request") : fallback;
    // The status stays 0 and serverUnavailable() is false, because the server did answer.
    throw ApiException(text);
}

} // namespace api_refusal
