#pragma once
// An answer that comes with a success status but whose envelope says "success": false is the
// server refusing, not an empty result. Readers of such answers call this before reading data.
#include "core/json/json.h"

#include <QString>

namespace api_refusal {

// Throws ApiException with the answer's "message" (its text form; `fallback` when absent or empty)
// when the answer is an object whose "success" is exactly false. Any other answer passes.
void throwIfRefused(const vjson::Value &answer, const QString &fallback = QString());

} // namespace api_refusal
