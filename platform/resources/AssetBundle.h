#pragma once
// Downloadable asset bundles, a local stand-in for a bundle cache and download service.
//
// A bundle is published as one archive file (see BundleArchive) at an address: a "file://"
// address or a local path; other schemes are refused. LoadFromCacheOrDownload(address, hash,
// crc) answers on a later frame:
//   - the cache holds bundles unpacked, one folder per name and hash:
//     <cache>/<name>/<hash>/, with the archive's CRC recorded beside the files;
//   - a cached folder whose recorded CRC matches (or crc 0: no check asked) is used at once;
//   - otherwise the archive is read from the address, its CRC-32 checked against crc (0 skips
//     the check), unpacked into a fresh folder and moved into place in one rename;
//   - a zero hash caches nothing: the bundle is unpacked anew into <cache>/<name>/uncached.
// Any failure (unsupported address, missing file, CRC mismatch, unsafe archive) answers with no
// bundle and an error text; it is also logged.
// Settings read: bundles.cacheDir (default $XDG_CACHE_HOME/idlemart/bundles, else
// ~/.cache/idlemart/bundles).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/object/Object.h"
#include "platform/resources/Asset.h"
#include "platform/resources/BundleArchive.h"
#include "platform/routine/YieldInstruction.h"

namespace engine {

class AssetBundleRequest;

class AssetBundle final : public Object {
public:
    static constexpr std::string_view kTypeName = "engine.AssetBundle";

    // name: the bundle's name (also its cache folder); empty takes the archive's file name
    // without extension. The name must be a safe relative path.
    static std::shared_ptr<AssetBundleRequest> LoadFromCacheOrDownload(std::string_view address,
                                                                       Hash128 hash,
                                                                       std::uint32_t crc,
                                                                       std::string name = {});
    // Answers the requests made before this call (run by the frame loop's platform poll).
    static void Poll();

    static std::filesystem::path cacheDirectory();
    // Replaces the cache folder (tests); an empty path goes back to the setting.
    static void SetCacheDirectory(std::filesystem::path directory);
    // Removes every cached bundle.
    static void ClearCache();

    struct Key {
    private:
        friend class AssetBundle;
        Key() = default;
    };
    AssetBundle(Key, std::string name, std::filesystem::path directory);

    // An asset by resource path, as the resource store maps paths to files; none when the
    // bundle has nothing of that type there or has been unloaded.
    Asset LoadAsset(std::string_view path, std::type_index type);
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view path) {
        return LoadAsset(path, typeid(T)).template As<T>();
    }
    std::vector<std::string> GetAllAssetNames() const;

    // After this the bundle gives no assets and holds none. Assets are shared, so whoever
    // took one keeps it alive whatever the flag says.
    void Unload(bool unloadAllLoadedObjects);
    bool isLoaded() const { return _loaded; }
    const std::filesystem::path& directory() const { return _directory; }
    // Assets loaded from the bundle and still cached by it.
    std::size_t loadedAssetCount() const { return _assets.size(); }

private:
    static void answer(AssetBundleRequest& request);

    std::filesystem::path _directory;
    bool _loaded = true;
    std::map<std::pair<std::type_index, std::string>, Asset> _assets;
};

class AssetBundleRequest final : public CustomYieldInstruction {
public:
    AssetBundleRequest(std::string address, Hash128 hash, std::uint32_t crc, std::string name)
        : _address(std::move(address)), _hash(hash), _crc(crc), _name(std::move(name)) {}

    bool isDone() const { return _done; }
    float progress() const { return _done ? 1.0f : 0.0f; }
    // The bundle, or none when it could not be had (see error()).
    const std::shared_ptr<AssetBundle>& assetBundle() const { return _bundle; }
    const std::string& error() const { return _error; }
    // True when the answer came from the cache without reading the address.
    bool fromCache() const { return _fromCache; }
    bool keepWaiting() override { return !_done; }

    const std::string& address() const { return _address; }
    Hash128 hash() const { return _hash; }
    std::uint32_t crc() const { return _crc; }
    const std::string& name() const { return _name; }

private:
    friend class AssetBundle;
    std::string _address;
    Hash128 _hash;
    std::uint32_t _crc;
    std::string _name;
    std::shared_ptr<AssetBundle> _bundle;
    std::string _error;
    bool _fromCache = false;
    bool _done = false;
};

}  // namespace engine
