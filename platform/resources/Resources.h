#pragma once
// The built-in resource store: files under an assets folder, loaded by resource path and type.
//
// A resource path is relative and has no extension ("Audio/bgm_ordinary", "Text/ko"); each
// asset type tries its known extensions (an audio clip .wav .ogg ..., a text asset .txt .csv
// .json ...), so a path that only holds another type answers none. A path that already ends in
// one of the type's extensions is also taken as it is. Paths that could leave the assets
// folders (absolute, "..", ".", empty parts, backslashes) are refused with a warning.
//
// Search roots, in order (the first root holding the file wins):
//   the setting "assets.dir" when set (several folders parted by ':'), and only those; else
//   <folder of the executable>/assets, <folder of the executable>/../share/idlemart/assets,
//   the build tree's assets folder and the source tree's assets folder (compiled in).
// Tests replace the roots with SetSearchRoots.
//
// Loaded assets are cached by type and file; UnloadUnusedAssets drops those nobody else holds.
// Object templates are not files: they are registered in code under a resource path.
//
// Asynchronous loads answer on a later frame: Poll(), run by the frame loop's platform poll,
// answers every request made before it started. Tests may call Poll() themselves.
// Settings read: assets.dir.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/resources/Asset.h"
#include "platform/resources/ObjectTemplate.h"
#include "platform/resources/ResourceRequest.h"

namespace engine {

// How one asset type is read from a file.
struct AssetLoader {
    std::vector<std::string> extensions;  // with the dot: ".png"
    // name: the resource path; on failure return none and set error.
    std::function<Asset(const std::filesystem::path& file, const std::string& name,
                        std::string& error)>
        load;
};

class Resources {
public:
    static constexpr std::string_view kTypeName = "engine.Resources";

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return Load(path, typeid(T)).template As<T>();
    }
    static Asset Load(std::string_view path, std::type_index type);

    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return LoadAsync(path, typeid(T));
    }
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, std::type_index type);

    // Answers the requests made before this call; requests made while it runs wait for the next.
    static void Poll();
    static std::size_t pendingRequests();

    // Drops the cached assets that nothing outside the cache holds any more.
    static void UnloadUnusedAssets();
    static std::size_t cachedAssets();

    // Object templates under a resource path; registering again replaces the template.
    static void RegisterTemplate(std::string path, ObjectTemplate::Factory factory);
    static void UnregisterTemplate(std::string_view path);

    // Adds or replaces how a type is read from files.
    template <class T>
    static void RegisterLoader(AssetLoader loader) {
        RegisterLoader(typeid(T), std::move(loader));
    }
    static void RegisterLoader(std::type_index type, AssetLoader loader);
    // The extensions tried for a type (empty for an unknown type).
    static std::vector<std::string> ExtensionsOf(std::type_index type);

    // The roots searched now, existing folders only.
    static std::vector<std::filesystem::path> searchRoots();
    // Replaces the roots (tests); an empty list goes back to the configured roots.
    static void SetSearchRoots(std::vector<std::filesystem::path> roots);

    // A resource path that stays inside the roots: relative, no "." or ".." parts, no empty
    // parts, no backslash or NUL.
    static bool IsSafePath(std::string_view path);
    // The file a path of that type maps to under the given root, or an empty path.
    static std::filesystem::path FindFile(const std::filesystem::path& root, std::string_view path,
                                          std::type_index type);
    // Loads a file as a type with the registered loader (no cache).
    static Asset LoadFile(const std::filesystem::path& file, const std::string& name,
                          std::type_index type, std::string& error);

    // Drops cache, pending requests, templates and root overrides (between tests).
    static void Reset();
};

}  // namespace engine
