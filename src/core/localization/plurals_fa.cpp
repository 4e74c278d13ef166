// Persian counted phrases: the form for each plural category, in the same key order as every other language.
#include "core/localization/string_table.h"

namespace localization {
namespace {
constexpr PluralEntry kPersianPlurals[] = {
    // key, one, (few), (many), other
    {u"topics_count", u"{count} موضوع", u"", u"", u"{count} موضوع"},
    {u"days_ago_count", u"{count} روز پیش", u"", u"", u"{count} روز پیش"},
    {u"students_count", u"{count} دانش\u200Cآموز", u"", u"", u"{count} دانش\u200Cآموز"},
    {u"unread_count", u"{count} خوانده\u200Cنشده", u"", u"", u"{count} خوانده\u200Cنشده"},
    {u"table_rows_count", u"{count} ردیف", u"", u"", u"{count} ردیف"},
    {u"files_uploading", u"در حال بارگذاری {count} فایل…", u"", u"", u"در حال بارگذاری {count} فایل…"},
};
} // namespace

PluralTable persianPlurals() { return kPersianPlurals; }

} // namespace localization
