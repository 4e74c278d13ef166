// Any JSON text read as the learning records (dashboard summary, progress analysis, course lists,
// course nodes, the topic catalogue) ends as records or a JsonError, and what is read writes back.
#include "core/json/json.h"
#include "core/models/course_model.h"
#include "core/models/dashboard_model.h"
#include "features/catalogue/providers/topics_provider.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vjson::Value value;
    try {
        value = vjson::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const vjson::JsonError &) {
        return 0;
    }
    auto guarded = [](auto f) {
        try {
            f();
        } catch (const vjson::JsonError &) {}
    };
    if (value.is_object()) {
        guarded([&] {
            const DashboardSummary s = DashboardSummary::fromJson(value.get_object());
            for (const Topic &t : s.currentTopics)
                (void)vjson::serialize(t.toJson());
        });
        guarded([&] { (void)ProgressAnalysis::fromJson(value.get_object()); });
        guarded([&] { (void)vjson::serialize(Course::fromJson(value.get_object()).toJson()); });
        guarded([&] { (void)Topic::fromJson(value.get_object()); });
    }
    guarded([&] {
        for (const Course &c : course_model::listFrom<Course>(value, "courses"))
            (void)vjson::serialize(c.toJson());
    });
    guarded([&] { (void)course_model::listFrom<CourseNode>(value, "nodes"); });
    guarded([&] { (void)TopicsProvider::extractCatalogue(value); });
    return 0;
}
