#include "features/profile/export/language_list.h"

#include "core/state/session_scope.h"
#include "features/profile/providers/profile_provider.h"

namespace language_list {

Notifier *notifier() { return provider<LanguageCatalog>(); }

QList<Entry> entries()
{
    QList<Entry> out;
    if (auto *catalog = provider<LanguageCatalog>())
        for (const Language &l : catalog->languages())
            out.append({l.shortCode, l.englishName});
    return out;
}

QCoro::Task<void> load()
{
    auto *catalog = provider<LanguageCatalog>();
    if (!catalog)
        co_return;
    try {
        QCoro::Task<void> loading = catalog->load();
        co_await std::move(loading);
    } catch (const std::exception &) {
        // The chips stay as they were; the settings show no error for the list.
    }
}

} // namespace language_list
