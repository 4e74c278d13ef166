#pragma once
// Small helpers shared by the profile, settings and connection-request tests: a JSON text as a
// value, the server's language list, and the text of the notice a screen shows.
#include "core/json/json.h"
#include "core/widgets/snackbar.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

inline vjson::Value json(const char *text) { return vjson::parse(text); }

inline const QByteArray kLanguages
    = R"({"success":true,"data":[{"short_code":"en","english_name":"English","original_name":"English"},)"
      R"({"short_code":"ru","english_name":"Russian","original_name":"Русский"}]})";

inline QString noticeText(QWidget *w)
{
    Snackbar *s = Snackbar::current(w);
    return s ? s->text() : QString();
}
