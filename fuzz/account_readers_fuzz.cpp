// Feeds any bytes to the readers of languages, connection requests, role homes and reports. Each
// must return a value or throw vjson::JsonError; nothing else may happen.
#include "features/profile/providers/profile_provider.h"
#include "features/reports/providers/report_data.h"
#include "features/requests/providers/connection_requests.h"
#include "features/role_homes/providers/role_home_data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the bytes once and hands the same value to each reader in turn, whatever shape it has.
// Where a reader returns records, they go on to the functions that build cards, tiles or request
// bodies from them, so those see odd values too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vjson::Value value;
    try {
        value = vjson::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const vjson::JsonError &) {
        return 0;
    }
    // Each block gets its own guard, so a JsonError in one reader does not keep the later ones
    // from running. Any other exception passes through and ends the run as a failure.
    auto guarded = [](auto &&f) {
        try {
            f();
        } catch (const vjson::JsonError &) {}
    };
    guarded([&] { (void)parseLanguages(value); });
    guarded([&] {
        const auto all = requests::parseRequests(value);
        for (const auto &r : requests::split(all).waiting)
            (void)requests::requireId(r);
    });
    guarded([&] { (void)reports::parseReportList(value); });
    guarded([&] {
        const reports::ReportDefinition def = reports::parseDefinition(value);
        for (const reports::ReportParameter &p : def.parameters)
            (void)reports::valueText(def.params, p.key);
        (void)reports::runBody(QStringLiteral("student"), def.params);
    });
    guarded([&] {
        // takeDatasets works on a copy, since the blocks below still need the value whole.
        vjson::Value copy = value;
        for (const reports::Dataset &d : reports::takeDatasets(copy))
            (void)d.rows.size();
    });
    guarded([&] {
        for (const role_home::Student &s : role_home::parseStudents(value))
            (void)role_home::studentCard(s);
    });
    guarded([&] {
        for (const role_home::SchoolClass &c : role_home::parseClasses(value))
            (void)role_home::classTile(c);
    });
    // Both parsers read the same value, and if either throws, the rest of this block is skipped.
    guarded([&] {
        const role_home::SchoolStatistics stats = role_home::parseStatistics(value);
        const auto teachers = role_home::parseTeachers(value);
        (void)role_home::schoolFigures(stats, teachers.size());
        for (const role_home::Teacher &t : teachers)
            (void)role_home::teacherCard(t);
    });
    return 0;
}
