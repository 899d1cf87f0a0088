#pragma once
// Run-time class lookup: component classes registered under their names, so that a class can
// be found from a text (a scene controller named after its scene) and made.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/object/Component.h"

namespace engine {

class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    struct Entry {
        std::type_index type;
        Factory factory;
    };

    template <class T>
    static void Register(std::string name) {
        entries().insert_or_assign(std::move(name), Entry{std::type_index(typeid(T)),
                                                          [] { return std::make_unique<T>(); }});
    }
    static const Entry* Find(std::string_view name) {
        auto& map = entries();
        auto it = map.find(name);
        return it == map.end() ? nullptr : &it->second;
    }

private:
    static std::map<std::string, Entry, std::less<>>& entries() {
        static std::map<std::string, Entry, std::less<>> map;
        return map;
    }
};

}  // namespace engine
