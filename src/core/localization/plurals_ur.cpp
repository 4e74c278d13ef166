// Urdu counted phrases: the form for each plural category, in the same key order as every other language.
#include "core/localization/string_table.h"

namespace localization {
namespace {
constexpr PluralEntry kUrduPlurals[] = {
    // key, one, (few), (many), other
    {u"topics_count", u"{count} موضوع", u"", u"", u"{count} موضوعات"},
    {u"days_ago_count", u"{count} دن پہلے", u"", u"", u"{count} دن پہلے"},
    {u"students_count", u"{count} طالب علم", u"", u"", u"{count} طلبہ"},
    {u"unread_count", u"{count} بغیر پڑھا", u"", u"", u"{count} بغیر پڑھے"},
    {u"table_rows_count", u"{count} قطار", u"", u"", u"{count} قطاریں"},
    {u"files_uploading", u"{count} فائل اپ لوڈ ہو رہی ہے…", u"", u"", u"{count} فائلیں اپ لوڈ ہو رہی ہیں…"},
};
} // namespace

PluralTable urduPlurals() { return kUrduPlurals; }

} // namespace localization
