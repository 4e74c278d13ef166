/*
 * Splits the API client's cookie pair into name and value, and builds the script that puts a style
 * sheet into a page.
 */
#include "features/webpages/providers/web_session.h"

#include "core/json/json.h"
#include "core/services/api_service.h"

namespace web_session {

std::optional<Cookie> splitCookie(const std::optional<QString> &pair)
{
    if (!pair)
        return std::nullopt;
    const qsizetype eq = pair->indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    // Only the first "=" separates, so "a=b=c" gives name "a" and value "b=c".
    return Cookie{pair->left(eq), pair->mid(eq + 1)};
}

std::optional<Cookie> currentCookie() { return splitCookie(apiService().cookie()); }

QString styleInjectionScript(const QString &css)
{
    // The serialized literal brings its own quotes, so the script adds none.
    const QString literal = QString::fromStdString(vjson::serialize(vjson::Value(vjson::fromQString(css))));
    return QStringLiteral("(function() { var s = document.createElement('style'); s.textContent = ") + literal
        + QStringLiteral("; document.head.appendChild(s); })();");
}

} // namespace web_session
