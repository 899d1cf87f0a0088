#pragma once
// Assets kept for the whole run under short tags (clips, sprites, data texts): each is loaded
// once through CAssetBundleManager::GetAsset, the loads asked for each tag are counted, and
// assets are handed out by tag and type.
//
// Counts: every load request adds one to its tag, also when the load fails or is skipped
// because the tag is already stored; Remove takes one back and drops the asset at zero. Clear
// drops every asset but keeps the counts. A count never goes below zero.
// All operations are class-level and reach the single instance themselves.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "framework/runtime/CSingleton.h"
#include "platform/resources/Asset.h"
#include "platform/routine/Routine.h"

namespace CUtility {

class CResourceManager : public CSingleton<CResourceManager> {
public:
    static constexpr std::string_view kTypeName = "CUtility.CResourceManager";

    // Starts the loading routine on the manager; the callback (may be empty) tells success.
    template <class T>
    static void LoadAndAdd(std::string tag, std::string fileName,
                           std::function<void(bool)> callback) {
        LoadAndAdd(std::move(tag), std::move(fileName), typeid(T), std::move(callback));
    }
    static void LoadAndAdd(std::string tag, std::string fileName, std::type_index type,
                           std::function<void(bool)> callback);

    // A routine to wait on: it runs the loading routine on the manager without callback and
    // ends when that ends.
    template <class T>
    static engine::Routine LoadAndAdd(std::string tag, std::string fileName) {
        return LoadAndAdd(std::move(tag), std::move(fileName), typeid(T));
    }
    static engine::Routine LoadAndAdd(std::string tag, std::string fileName, std::type_index type);

    // The asset under the tag when it is of type T; none otherwise. A tag never loaded is
    // logged as an error; one of another type gives none silently.
    template <class T>
    static std::shared_ptr<T> Get(std::string_view tag) {
        return Get(tag).As<T>();
    }
    static engine::Asset Get(std::string_view tag);

    static void Remove(std::string_view tag);
    // Drops every asset and asks the resource store to unload what nothing references.
    static void Clear();

    static std::int32_t ReferenceCount(std::string_view tag);
    static bool Contains(std::string_view tag);

protected:
    void init() override {}
    void OnDestroy() override;

private:
    engine::Routine loadAndAdd(std::string tag, std::string fileName, std::type_index type,
                               std::function<void(bool)> callback);
    void clear();

    std::map<std::string, engine::Asset, std::less<>> _resources;
    std::map<std::string, std::int32_t, std::less<>> _refCount;
};

}  // namespace CUtility
