#include "core/theme/app_fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdio>

bool AppFonts::load()
{
    static const bool loaded = [] {
        const QStringList files = {
            QStringLiteral(":/fonts/Inter-Regular.woff2"),
            QStringLiteral(":/fonts/Inter-Medium.woff2"),
            QStringLiteral(":/fonts/Inter-SemiBold.woff2"),
            QStringLiteral(":/fonts/Inter-Bold.woff2"),
            QStringLiteral(":/fonts/material-icons.woff2"),
            QStringLiteral(":/fonts/material-icons-outlined.woff2"),
            QStringLiteral(":/fonts/material-icons-round.woff2"),
        };
        bool ok = true;
        for (const QString &file : files) {
            if (QFontDatabase::addApplicationFont(file) < 0) {
                std::fprintf(stderr, "Font not loaded: %s\n", qPrintable(file));
                ok = false;
            }
        }
        return ok;
    }();
    return loaded;
}
