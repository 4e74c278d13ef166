// Kyrgyz counted phrases: the form for each plural category, in the same key order as every other language.
#include "core/localization/string_table.h"

namespace localization {
namespace {
constexpr PluralEntry kKyrgyzPlurals[] = {
    // key, one, (few), (many), other
    {u"topics_count", u"{count} тема", u"", u"", u"{count} тема"},
    {u"days_ago_count", u"{count} күн мурун", u"", u"", u"{count} күн мурун"},
    {u"students_count", u"{count} окуучу", u"", u"", u"{count} окуучу"},
    {u"unread_count", u"{count} окула элек", u"", u"", u"{count} окула элек"},
    {u"table_rows_count", u"{count} сап", u"", u"", u"{count} сап"},
    {u"files_uploading", u"{count} файл жүктөлүүдө…", u"", u"", u"{count} файл жүктөлүүдө…"},
};
} // namespace

PluralTable kyrgyzPlurals() { return kKyrgyzPlurals; }

} // namespace localization
