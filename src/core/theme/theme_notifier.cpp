/*
 * Hands out the one notifier, created on first use.
 */
#include "core/theme/theme_notifier.h"

ThemeNotifier &ThemeNotifier::instance()
{
    static ThemeNotifier notifier;
    return notifier;
}
