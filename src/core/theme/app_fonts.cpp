#include "core/theme/app_fonts.h"

#include "core/logging/log_categories.h"

#include <QFontDatabase>
#include <QString>

#include <array>

namespace AppFonts {

namespace {
constexpr std::array<const char *, 7> kFiles = {
    ":/fonts/Inter-Regular.ttf",   ":/fonts/Inter-Medium.ttf",           ":/fonts/Inter-SemiBold.ttf",
    ":/fonts/Inter-Bold.ttf",      ":/fonts/material-icons.ttf",         ":/fonts/material-icons-outlined.ttf",
    ":/fonts/material-icons-round.ttf",
};
// 0: not tried yet, 1: registered, -1: failed.
std::array<int, kFiles.size()> g_state{};
} // namespace

bool ensure(Face face)
{
    const auto i = std::size_t(face);
    if (g_state[i] == 0) {
        const QString file = QString::fromLatin1(kFiles[i]);
        g_state[i] = QFontDatabase::addApplicationFont(file) >= 0 ? 1 : -1;
        if (g_state[i] < 0)
            qCWarning(lcTheme, "[theme] Font not loaded: %s", kFiles[i]);
    }
    return g_state[i] > 0;
}

bool loadFirstFrame()
{
    const bool regular = ensure(Face::InterRegular);
    const bool bold = ensure(Face::InterBold);
    return regular && bold;
}

bool load()
{
    bool ok = true;
    for (std::size_t i = 0; i < kFiles.size(); ++i)
        ok = ensure(Face(i)) && ok;
    return ok;
}

} // namespace AppFonts
