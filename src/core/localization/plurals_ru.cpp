// Russian counted phrases: the form for each plural category, in the same key order as every other language.
#include "core/localization/string_table.h"

namespace localization {
namespace {
constexpr PluralEntry kRussianPlurals[] = {
    // key, one, few, many, other
    {u"topics_count", u"{count} тема", u"{count} темы", u"{count} тем", u"{count} темы"},
    {u"days_ago_count", u"{count} день назад", u"{count} дня назад", u"{count} дней назад", u"{count} дня назад"},
    {u"students_count", u"{count} ученик", u"{count} ученика", u"{count} учеников", u"{count} ученика"},
    {u"unread_count", u"{count} непрочитанное", u"{count} непрочитанных", u"{count} непрочитанных",
     u"{count} непрочитанного"},
    {u"table_rows_count", u"{count} строка", u"{count} строки", u"{count} строк", u"{count} строки"},
    {u"files_uploading", u"Загрузка {count} файла…", u"Загрузка {count} файлов…", u"Загрузка {count} файлов…",
     u"Загрузка {count} файла…"},
};
} // namespace

PluralTable russianPlurals() { return kRussianPlurals; }

} // namespace localization
