#pragma once
// Shared state objects looked up by type. An object is either placed (owned elsewhere) or created
// at first use by a factory; created objects live as long as the registry.
#include <QObject>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class ProviderRegistry {
public:
    ProviderRegistry() = default;
    ~ProviderRegistry();
    ProviderRegistry(const ProviderRegistry &) = delete;
    ProviderRegistry &operator=(const ProviderRegistry &) = delete;

    // An existing object, not owned.
    template<typename T>
    void place(T *object)
    {
        m_entries[std::type_index(typeid(T))].object = object;
    }

    // Created on the first get() and owned by the registry.
    template<typename T>
    void lazy(std::function<T *()> factory)
    {
        m_entries[std::type_index(typeid(T))].factory = [f = std::move(factory)]() -> QObject * { return f(); };
    }

    template<typename T>
    T *get()
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end())
            return nullptr;
        Entry &e = it->second;
        if (!e.object && e.factory) {
            e.object = e.factory();
            m_owned.emplace_back(e.object);
        }
        return static_cast<T *>(e.object);
    }

    // The object when it exists already (a factory is not run).
    template<typename T>
    T *find() const
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it == m_entries.end() ? nullptr : static_cast<T *>(it->second.object);
    }

    template<typename T>
    bool contains() const
    {
        return m_entries.count(std::type_index(typeid(T))) != 0;
    }

    // The registry of the running program; set once by main (tests may set their own).
    static ProviderRegistry *global();
    static void setGlobal(ProviderRegistry *registry);

private:
    struct Entry {
        QObject *object = nullptr;
        std::function<QObject *()> factory;
    };
    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<QObject *> m_owned;
};
