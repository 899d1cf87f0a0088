#include "scenes/CSceneBase.h"

#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "platform/time/Time.h"
#include "scenes/CRoot.h"
#include "scenes/CSceneManager.h"

namespace CUtility::Scene {

namespace {
constexpr float kStartLimitSeconds = 15;
}

std::string_view CSceneBase::SceneName() const {
    const std::string_view full = SceneFullname();
    const std::size_t header = CRoot::sceneHeader().size();
    return header <= full.size() ? full.substr(header) : std::string_view();
}

void CSceneBase::Start() {
    StartCoroutine(startRoutine());
}

engine::Routine CSceneBase::startRoutine() {
    Debug::LogFormat("{0} : Start", fullTypeName());
    _arguments = CSceneManager::Arguments();
    co_yield StartCoroutine(init());
    _isLoaded = true;
}

engine::Routine CSceneBase::Play(engine::Ref<CSceneBase> controller) {
    if (!controller) co_return;
    if (controller->_routine_playing.isRunning())
        controller->StopCoroutine(controller->_routine_playing);
    controller->_routine_playing = {};
    float limit = kStartLimitSeconds;
    while (controller && !controller->_isLoaded) {
        co_yield CachedYield::WaitForEndOfFrame();
        limit -= engine::Time::unscaledDeltaTime();
        if (limit < 0) {
            if (controller) {
                Debug::LogErrorFormat("{0} : Scene 시작 실패 ({1})", controller->fullTypeName(),
                                      controller->SceneName());
            }
            co_return;
        }
    }
    if (!controller) co_return;
    // Another Play may have started a sequence while this one waited: one sequence at a time.
    if (controller->_routine_playing.isRunning())
        controller->StopCoroutine(controller->_routine_playing);
    controller->_isSequenceComplete = false;
    const engine::Coroutine playing = controller->StartCoroutine(controller->sequence());
    controller->_routine_playing = playing;
    co_yield playing;
    // The wait also ends when the sequence is stopped (by a later Play, or with its scene): the
    // flag is set only by the Play whose sequence ran to its end and is still the scene's.
    if (controller && !controller->destroyRequested() && playing.completed() &&
        controller->_routine_playing.task() == playing.task()) {
        controller->_isSequenceComplete = true;
    }
}

void CSceneBase::OnDestroy() {
    Debug::LogFormat("{0} : {1}", fullTypeName(), "OnDestroy");
    release();
}

}  // namespace CUtility::Scene
