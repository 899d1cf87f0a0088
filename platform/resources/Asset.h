#pragma once
// A loaded asset of any type (text asset, texture, font, audio clip, object template, ...),
// shared between the resource store's cache and whoever holds it. Asking for another type
// than the asset's own gives none, so "a path that holds another type answers none" falls out
// of the type check.

#include <memory>
#include <typeindex>
#include <typeinfo>

namespace engine {

class Asset {
public:
    Asset() = default;
    template <class T>
    Asset(std::shared_ptr<T> asset)  // NOLINT: an asset converts implicitly
        : _asset(std::move(asset)), _type(_asset ? std::type_index(typeid(T)) : typeid(void)) {}

    // The asset when it is exactly of type T, otherwise none.
    template <class T>
    std::shared_ptr<T> As() const {
        if (!_asset || _type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(_asset);
    }
    template <class T>
    bool Is() const {
        return _asset && _type == std::type_index(typeid(T));
    }

    explicit operator bool() const { return static_cast<bool>(_asset); }
    std::type_index type() const { return _type; }
    const void* get() const { return _asset.get(); }
    // Holders of the asset, this handle included.
    long useCount() const { return _asset.use_count(); }
    void reset() { *this = Asset(); }

    bool operator==(const Asset& other) const { return _asset == other._asset; }

private:
    std::shared_ptr<void> _asset;
    std::type_index _type = typeid(void);
};

}  // namespace engine
