#pragma once
// The learning home's state objects are created once, with the session state, the first time a
// screen asks for one: the registry gets a lazy entry on that first request, so the application
// root needs no line per provider.
#include "core/state/provider_registry.h"
#include "features/auth/providers/auth_provider.h"

template<typename P>
P *sessionProvider()
{
    ProviderRegistry *registry = ProviderRegistry::global();
    if (!registry)
        return nullptr;
    if (!registry->contains<P>()) {
        AuthProvider *auth = registry->get<AuthProvider>();
        if (!auth)
            return nullptr;
        registry->lazy<P>([auth] { return new P(*auth); });
    }
    return registry->get<P>();
}
