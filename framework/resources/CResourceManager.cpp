/*
 * Keeps assets in one map and request counts in another, both keyed by tag. Both LoadAndAdd
 * overloads run the same loadAndAdd coroutine on the manager, which counts the request, fetches
 * through CAssetBundleManager::GetAsset and stores what arrives. The maps can disagree: a tag has
 * a count but no asset while its first load runs, after a failed load and after Clear.
 */
#include "framework/resources/CResourceManager.h"

#include "framework/resources/CAssetBundleManager.h"
#include "framework/runtime/Debug.h"
#include "platform/resources/Resources.h"

namespace CUtility {

void CResourceManager::LoadAndAdd(std::string tag, std::string fileName, std::type_index type,
                                  std::function<void(bool)> callback) {
    CResourceManager* self = Instance();
    self->StartCoroutine(
        self->loadAndAdd(std::move(tag), std::move(fileName), type, std::move(callback)));
}

engine::Routine CResourceManager::LoadAndAdd(std::string tag, std::string fileName,
                                             std::type_index type) {
    CResourceManager* self = Instance();
    engine::Routine routine = self->loadAndAdd(std::move(tag), std::move(fileName), type, nullptr);
    const engine::Coroutine loading = self->StartCoroutine(std::move(routine));
    co_yield loading;
}

engine::Routine CResourceManager::loadAndAdd(std::string tag, std::string fileName,
                                             std::type_index type,
                                             std::function<void(bool)> callback) {
    ++_refCount[tag];  // counted even when the load below fails or is skipped
    if (_resources.contains(tag)) {
        Debug::LogWarningFormat("{0} : {1} 리소스가 이미 존재합니다. 데이터 로딩을 중지합니다.",
                                kTypeName, tag);
        // False also answers a request for a tag already stored, so a caller that gets it may
        // still find the asset with Get.
        if (callback) callback(false);
        co_return;
    }
    // The answer lands in this routine's own frame, which outlives the nested routine.
    engine::Asset loaded;
    engine::Routine getting = CAssetBundleManager::GetAsset(
        fileName, type, [&loaded](engine::Asset asset) { loaded = std::move(asset); });
    co_yield std::move(getting);  // built first: see CAssetBundleManager.cpp on temporaries
    if (!loaded) {
        Debug::LogErrorFormat("{0} : 파일 열기 실패 ({1})", kTypeName, fileName);
        if (callback) callback(false);
        co_return;
    }
    // Two requests for one new tag made before either ends both load: the count is 2, the later
    // asset is dropped here, and both callbacks get true.
    _resources.try_emplace(tag, std::move(loaded));  // a load finished meanwhile keeps its asset
    if (callback) callback(true);
}

engine::Asset CResourceManager::Get(std::string_view tag) {
    if (tag.empty()) return {};
    CResourceManager* self = Instance();
    const auto it = self->_resources.find(tag);
    if (it == self->_resources.end()) {
        Debug::LogErrorFormat("{0} : 존재하지 않는 리소스 ({1})", kTypeName, tag);
        return {};
    }
    return it->second;
}

// Three loads of a tag need three Removes: the count goes 3, 2, 1, 0 and the last one erases the
// asset. The count entry itself stays at 0, so a further Remove logs no error.
void CResourceManager::Remove(std::string_view tag) {
    if (tag.empty()) return;
    CResourceManager* self = Instance();
    const auto count = self->_refCount.find(tag);
    if (count == self->_refCount.end()) {
        Debug::LogErrorFormat("{0} : 존재하지 않는 리소스 태그 ({1})", kTypeName, tag);
        return;
    }
    // Held at zero: a surplus Remove must not leave a later load's asset without its count.
    if (count->second > 0) --count->second;
    if (count->second == 0) {
        if (const auto it = self->_resources.find(tag); it != self->_resources.end())
            self->_resources.erase(it);
    }
}

void CResourceManager::clear() {
    // The map's handles go first; otherwise they would still hold the assets in use when the store
    // looks for unused ones.
    _resources.clear();
    engine::Resources::UnloadUnusedAssets();
}

void CResourceManager::Clear() {
    Instance()->clear();
}

void CResourceManager::OnDestroy() {
    clear();
    CSingleton<CResourceManager>::OnDestroy();
}

std::int32_t CResourceManager::ReferenceCount(std::string_view tag) {
    const auto& counts = Instance()->_refCount;
    // Looked up with find, since operator[] would add an entry for an unknown tag and so silence
    // the error in Remove.
    const auto it = counts.find(tag);
    return it == counts.end() ? 0 : it->second;
}

bool CResourceManager::Contains(std::string_view tag) {
    return Instance()->_resources.contains(tag);
}

}  // namespace CUtility
