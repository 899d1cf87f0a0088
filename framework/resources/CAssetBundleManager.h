#pragma once
// The one door through which the loaders obtain assets.
//
// GetAsset loads one asset by resource path from the built-in resources (engine::Resources)
// and hands it to a callback, or none when nothing of that type is there. Beside that it keeps
// the bookkeeping of downloadable bundles: a catalogue of bundle descriptions, the loaded
// bundles with reference counts, release of dependencies, and download through the bundle
// cache (engine::AssetBundle). Nothing fills the catalogue from a document: LoadPathmap,
// LoadAssetBundleManifest and DownloadLatestAssetBundles end at once, so with the shipped
// game every bundle request ends at the catalogue test. AddBundleInfo is the code-side source.
//
// All operations are class-level and reach the single instance themselves. The routines take
// their arguments by value; run them with co_yield or StartCoroutine.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/runtime/CSingleton.h"
#include "platform/resources/Asset.h"
#include "platform/resources/AssetBundle.h"
#include "platform/resources/BundleArchive.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneManager.h"

namespace CUtility {

// One catalogue entry.
struct BundleInfo {
    std::string bundleName;
    std::uint32_t version = 0;
    std::string uri;  // where the bundle is downloaded from: a file:// address or a local path
    std::uint32_t crc = 0;
    engine::Hash128 hash;
    std::vector<std::string> dependencies;
};

class CAssetBundleManager : public CSingleton<CAssetBundleManager> {
public:
    static constexpr std::string_view kTypeName = "CUtility.CAssetBundleManager";

    using AssetCallback = std::function<void(engine::Asset)>;
    using BundleCallback = std::function<void(std::shared_ptr<engine::AssetBundle>)>;
    using SceneCallback = std::function<void(std::shared_ptr<engine::AsyncOperation>)>;

    // Loads the asset of the type at the path and passes it (or none) to the callback. Without
    // a callback nothing is loaded and a warning is logged.
    static engine::Routine GetAsset(std::string fullResourcePath, std::type_index type,
                                    AssetCallback callbackOrNull);
    template <class T>
    static engine::Routine GetAsset(std::string fullResourcePath,
                                    std::function<void(std::shared_ptr<T>)> callbackOrNull) {
        AssetCallback typed;
        if (callbackOrNull)
            typed = [cb = std::move(callbackOrNull)](engine::Asset a) { cb(a.As<T>()); };
        return GetAsset(std::move(fullResourcePath), typeid(T), std::move(typed));
    }
    static void ReturnAsset(std::string_view fullResourcePath) { (void)fullResourcePath; }

    // Loads the bundle and its dependencies when the catalogue knows it; always calls back.
    static engine::Routine LoadAssetBundle(std::string assetBundleName,
                                           std::function<void()> callbackOrNull);
    // Gives back one use of a loaded bundle.
    static void ReturnAssetBundle(std::string_view assetBundleName);

    static engine::Routine LoadScene(std::string fullScenePath, engine::LoadSceneMode mode,
                                     SceneCallback callback);
    static void ReturnScene(std::string_view fullScenePath) { (void)fullScenePath; }

    static engine::Routine LoadPathmap();
    static engine::Routine LoadAssetBundleManifest();
    static engine::Routine DownloadLatestAssetBundles();

    static float Progress();
    static std::string ClientVersion();

    // The catalogue; a later entry of the same name replaces the earlier one.
    static void AddBundleInfo(BundleInfo info);
    static bool IsBundleLoaded(std::string_view assetBundleName);
    // A loaded bundle, to take assets from; none when it is not loaded.
    static std::shared_ptr<engine::AssetBundle> GetLoadedAssetBundle(
        std::string_view assetBundleName);
    // The users of a bundle; 0 when it has no count entry.
    static std::int32_t ReferenceCount(std::string_view assetBundleName);

protected:
    void init() override {}
    void OnDestroy() override;

private:
    // chain: the bundles whose dependencies are being loaded above this one.
    engine::Routine loadAssetBundleFromCacheOrDownload(std::string assetBundleName,
                                                       BundleCallback callback,
                                                       std::vector<std::string> chain);
    std::shared_ptr<engine::AssetBundle> withdraw(std::shared_ptr<engine::AssetBundle> bundle);
    void collect(const std::string& assetBundleName);
    void release();

    std::map<std::string, BundleInfo, std::less<>> _bundlesInfo;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>, std::less<>> _bundles;
    std::map<std::string, std::int32_t, std::less<>> _referecneCount;
    std::map<std::string, std::string, std::less<>> _pathmap;
    float _progress = 0;
    std::string _clientVersion;
};

}  // namespace CUtility
