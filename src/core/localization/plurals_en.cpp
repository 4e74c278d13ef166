// English counted phrases: the form for each plural category, in the same key order as every other language.
#include "core/localization/string_table.h"

namespace localization {
namespace {
constexpr PluralEntry kEnglishPlurals[] = {
    // key, one, (few), (many), other
    {u"topics_count", u"{count} Topic", u"", u"", u"{count} Topics"},
    {u"days_ago_count", u"{count} day ago", u"", u"", u"{count} days ago"},
    {u"students_count", u"{count} student", u"", u"", u"{count} students"},
    {u"unread_count", u"{count} unread", u"", u"", u"{count} unread"},
    {u"table_rows_count", u"{count} row", u"", u"", u"{count} rows"},
    {u"files_uploading", u"Uploading {count} file…", u"", u"", u"Uploading {count} files…"},
};
} // namespace

PluralTable englishPlurals() { return kEnglishPlurals; }

} // namespace localization
