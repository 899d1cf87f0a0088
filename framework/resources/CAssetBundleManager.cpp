/*
 * Loads asset bundles with their dependencies, shares one copy of each among its users and unloads
 * it once its last reference is returned. A load tries the table of loaded bundles first, then the
 * catalogue, and there loads the dependencies before the bundle itself; withdraw stores the result
 * and counts a reference. ReturnAssetBundle runs the other way through collect, down to the
 * dependencies. AddBundleInfo must have entered a bundle before it is first loaded. Loading runs
 * as routines that hand results to callbacks, so state can change at each yield.
 */
#include "framework/resources/CAssetBundleManager.h"

#include <algorithm>

#include "framework/runtime/Debug.h"
#include "platform/resources/Resources.h"

namespace CUtility {

namespace {

using Chain = std::vector<std::string>;

}  // namespace

// Nested routines are built in a statement of their own and then yielded: g++ 12 can destroy
// the temporaries of a co_yield operand (a lambda, a std::function, a vector) twice.

engine::Routine CAssetBundleManager::GetAsset(std::string fullResourcePath, std::type_index type,
                                              AssetCallback callbackOrNull) {
    if (!callbackOrNull) {
        Debug::LogWarningFormat("{0} : callback이 null입니다. Asset이 반환되지 않습니다.",
                                kTypeName);
        co_return;
    }
    // Held in the routine for the whole wait, because the yield below passes on only a raw
    // pointer.
    const std::shared_ptr<engine::ResourceRequest> request =
        engine::Resources::LoadAsync(fullResourcePath, type);
    co_yield static_cast<const engine::YieldInstruction*>(request.get());
    const engine::Asset& asset = request->asset();
    // The type must match exactly: an asset of another type, even a derived one, reaches the
    // callback as an empty Asset.
    callbackOrNull(asset.type() == type ? asset : engine::Asset());
}

engine::Routine CAssetBundleManager::LoadAssetBundle(std::string assetBundleName,
                                                     std::function<void()> callbackOrNull) {
    CAssetBundleManager* self = Instance();
    // A name missing from the catalogue loads nothing, yet the callback below still fires. It
    // signals the end of the attempt, not success.
    if (self->_bundlesInfo.contains(assetBundleName)) {
        // The callback does nothing but must be there, since an empty one would end the load at
        // once. A successful load still counts one reference, to be given back through
        // ReturnAssetBundle.
        engine::Routine loading = self->loadAssetBundleFromCacheOrDownload(
            assetBundleName, [](std::shared_ptr<engine::AssetBundle>) {}, Chain{});
        co_yield std::move(loading);
    }
    if (callbackOrNull) callbackOrNull();
}

// The chain holds the bundles whose dependencies are being loaded above this one: meeting one
// of them again is a cycle in the catalogue, which would otherwise recurse without end.
engine::Routine CAssetBundleManager::loadAssetBundleFromCacheOrDownload(std::string assetBundleName,
                                                                        BundleCallback callback,
                                                                        Chain chain) {
    // Tested after each yield: the manager may be destroyed during the wait, and its tables must
    // not be touched then. The load then ends without calling back.
    const engine::Ref<CAssetBundleManager> alive(this);
    if (!callback) {
        Debug::LogFormat("{0} : callback이 null입니다. AssetBundle을 불러오지 않습니다.",
                         kTypeName);
        co_return;
    }
    // A hit adds a reference to this bundle only, as its dependencies were counted when it was
    // loaded. If A depends on B, loading A twice in turn gives A 2 and B 1; the second return of A
    // brings both to 0.
    if (const auto loaded = _bundles.find(assetBundleName); loaded != _bundles.end()) {
        callback(withdraw(loaded->second));
        co_return;
    }
    const auto found = _bundlesInfo.find(assetBundleName);
    if (found == _bundlesInfo.end()) {
        // An unknown name ends the load without a callback, whereas a failed load below calls back
        // with null.
        Debug::LogErrorFormat("{0} : 존재하지 않는 AssetBundle 이름 ({1})", kTypeName,
                              assetBundleName);
        co_return;
    }
    const BundleInfo info = found->second;  // the catalogue may change while this waits
    // Added before the loop, so a bundle that lists itself is caught too. Each nested load gets
    // its own copy of the chain, so a dependency shared by two branches is not taken for a cycle.
    chain.push_back(assetBundleName);
    for (const std::string& dependency : info.dependencies) {
        if (std::find(chain.begin(), chain.end(), dependency) != chain.end()) {
            Debug::LogErrorFormat("{0} : AssetBundle 종속 관계가 순환합니다. ({1} -> {2})",
                                  kTypeName, assetBundleName, dependency);
            // Only the link that closes the cycle is skipped; the remaining dependencies and the
            // bundle still load.
            continue;
        }
        // Dependencies load one after another, each finished before the next starts. One that
        // fails is logged by its own load and does not stop this one.
        engine::Routine loading = loadAssetBundleFromCacheOrDownload(
            dependency, [](std::shared_ptr<engine::AssetBundle>) {}, chain);
        co_yield std::move(loading);
        if (!alive) co_return;
    }
    const auto request = engine::AssetBundle::LoadFromCacheOrDownload(info.uri, info.hash, info.crc,
                                                                      info.bundleName);
    co_yield static_cast<const engine::YieldInstruction*>(request.get());
    if (!alive) co_return;
    if (!request->assetBundle()) {
        Debug::LogErrorFormat("{0} : AssetBundle 불러오기 실패 ({1}) ({2})", kTypeName,
                              assetBundleName, request->error());
        callback(nullptr);
        co_return;
    }
    callback(withdraw(request->assetBundle()));
}

// Stores a bundle under its own name, or finds the copy already there, and counts one reference
// for the caller. Callers must use the returned pointer, which may differ from the one passed in.
std::shared_ptr<engine::AssetBundle> CAssetBundleManager::withdraw(
    std::shared_ptr<engine::AssetBundle> bundle) {
    const std::string& name = bundle->name();
    auto stored = _bundles.find(name);
    if (stored == _bundles.end()) {
        stored = _bundles.emplace(name, bundle).first;
    } else if (stored->second != bundle) {
        // Two loads of one bundle raced: keep the first, so every user shares one bundle.
        bundle->Unload(false);
    }
    ++_referecneCount[name];
    return stored->second;
}

void CAssetBundleManager::ReturnAssetBundle(std::string_view assetBundleName) {
    Instance()->collect(std::string(assetBundleName));
}

void CAssetBundleManager::collect(const std::string& assetBundleName) {
    const auto stored = _bundles.find(assetBundleName);
    if (stored == _bundles.end()) return;
    const auto count = _referecneCount.find(assetBundleName);
    if (count == _referecneCount.end()) return;
    // From 2 the count drops to 1 and the bundle stays; from 1 it drops to 0 and is unloaded. The
    // entry remains at 0, and a later load counts up from there.
    if (--count->second >= 1) return;
    // This copy keeps the bundle alive past the erase, until the unload at the end.
    const std::shared_ptr<engine::AssetBundle> bundle = stored->second;
    // Out of the table before the dependencies are released, so that a dependency cycle ends.
    _bundles.erase(stored);
    if (const auto info = _bundlesInfo.find(assetBundleName); info != _bundlesInfo.end()) {
        const std::vector<std::string> dependencies = info->second.dependencies;
        for (const std::string& dependency : dependencies) {
            if (_bundles.contains(dependency)) {
                collect(dependency);
            } else {
                Debug::LogErrorFormat("{0} : 종속하는 AssetBundle이 메모리에 없습니다. ({1})",
                                      kTypeName, dependency);
            }
        }
    }
    bundle->Unload(false);
}

// Unloads every stored bundle whatever its count. The catalogue is kept.
void CAssetBundleManager::release() {
    for (auto& [name, bundle] : _bundles)
        bundle->Unload(true);
    _bundles.clear();
    _referecneCount.clear();
}

void CAssetBundleManager::OnDestroy() {
    release();
    CSingleton<CAssetBundleManager>::OnDestroy();
}

engine::Routine CAssetBundleManager::LoadScene(std::string fullScenePath,
                                               engine::LoadSceneMode mode, SceneCallback callback) {
    if (!callback) {
        Debug::LogWarningFormat("{0} : callback이 null입니다. Scene을 불러오지 않습니다.",
                                kTypeName);
        co_return;
    }
    // Hands over the load operation as soon as it is started; following it to completion is up to
    // the callback.
    callback(engine::SceneManager::LoadSceneAsync(fullScenePath, mode));
}

engine::Routine CAssetBundleManager::LoadPathmap() {
    co_return;
}

engine::Routine CAssetBundleManager::LoadAssetBundleManifest() {
    co_return;
}

engine::Routine CAssetBundleManager::DownloadLatestAssetBundles() {
    Instance()->_progress = 1;
    co_return;
}

float CAssetBundleManager::Progress() {
    return Instance()->_progress;
}

std::string CAssetBundleManager::ClientVersion() {
    return Instance()->_clientVersion;
}

void CAssetBundleManager::AddBundleInfo(BundleInfo info) {
    CAssetBundleManager* self = Instance();
    // Copied first, because info is moved from in the statement that uses the name as key. An
    // existing entry of that name is replaced, while loads already under way keep their own copy.
    std::string name = info.bundleName;
    self->_bundlesInfo[std::move(name)] = std::move(info);
}

bool CAssetBundleManager::IsBundleLoaded(std::string_view assetBundleName) {
    return Instance()->_bundles.contains(assetBundleName);
}

// Takes no reference: the pointer keeps the object alive, but the bundle can still be unloaded
// when its counted users return it.
std::shared_ptr<engine::AssetBundle> CAssetBundleManager::GetLoadedAssetBundle(
    std::string_view assetBundleName) {
    const auto& bundles = Instance()->_bundles;
    const auto it = bundles.find(assetBundleName);
    return it == bundles.end() ? nullptr : it->second;
}

std::int32_t CAssetBundleManager::ReferenceCount(std::string_view assetBundleName) {
    const auto& counts = Instance()->_referecneCount;
    const auto it = counts.find(assetBundleName);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace CUtility
