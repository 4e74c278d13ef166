#include "features/exams/providers/course_source.h"

#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "features/auth/providers/auth_provider.h"

#include <QPointer>

QList<CourseChoice> DirectCourseLoader::parse(const vjson::Value &response)
{
    const vjson::Value *list = &response;
    if (response.is_object()) {
        list = vjson::find(response.get_object(), {"data", "courses"});
        if (!list)
            return {};
    }
    if (!list->is_array())
        throw vjson::JsonError("the course list must be a list");
    QList<CourseChoice> out;
    for (const vjson::Value &v : list->get_array()) {
        if (!v.is_object())
            continue;
        const vjson::Object &o = v.get_object();
        const vjson::Value *id = vjson::find(o, {"course_id", "courseId"});
        if (!id || !id->is_int64())
            continue;
        const vjson::Value *name = vjson::find(o, {"course_name", "courseName"});
        out.append({id->get_int64(), name && name->is_string() ? vjson::toQString(name->get_string()) : QString()});
    }
    return out;
}

QCoro::Task<void> DirectCourseLoader::loadCourses()
{
    auto *auth = provider<AuthProvider>();
    const QString language = auth && auth->user() ? auth->user()->languageCode : QStringLiteral("en");
    QPointer<DirectCourseLoader> self(this);
    m_loading = true;
    m_error.clear();
    notifyListeners();
    try {
        QueryParams query;
        query.append({QStringLiteral("language"), language});
        const vjson::Value answer = co_await apiService().get(AppConfig::coursesUrl(), std::move(query));
        if (!self)
            co_return;
        m_courses = parse(answer);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_error = errorText(e);
    }
    m_loading = false;
    notifyListeners();
}
