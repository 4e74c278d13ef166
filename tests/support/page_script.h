#pragma once
// Runs a script in a web view's page and waits for its answer: an invalid value if none came in
// time (the page is gone, or busy).
#include "core/widgets/web_module.h"

#include <QTest>
#include <QVariant>

#include <memory>
#include <optional>

inline QVariant runPageScript(web::View *view, const QString &script, int timeoutMs = 10000)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QVariant());
}
