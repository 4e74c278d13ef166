#include "core/state/provider_registry.h"

namespace {
ProviderRegistry *g_registry = nullptr;
}

ProviderRegistry::~ProviderRegistry()
{
    // Later objects may watch earlier ones: destroy in reverse order of creation.
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
        delete *it;
    if (g_registry == this)
        g_registry = nullptr;
}

ProviderRegistry *ProviderRegistry::global() { return g_registry; }
void ProviderRegistry::setGlobal(ProviderRegistry *registry) { g_registry = registry; }
