/*
 * Queues scene loads and unloads by name and carries them out in ProcessPending(), so a request
 * does not change the world while its caller is still running. Requests and registrations share
 * one process-wide State. A finished load creates the scene, runs its registered builder and then
 * marks the operation done; unloads follow the loads of the same pass.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {

struct Registration {
    SceneManager::Builder builder;
    int loadFrames = 3;
};

struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;
    int framesLeft;
    int framesTotal;
};

struct PendingUnload {
    std::string name;
    std::shared_ptr<AsyncOperation> operation;
};

struct State {
    // The transparent comparator lets a string_view be looked up without building a std::string.
    std::map<std::string, Registration, std::less<>> registry;
    std::vector<PendingLoad> loads;
    std::vector<PendingUnload> unloads;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

class SceneLoader {
public:
    static void Finish(PendingLoad& load) {
        World& world = World::Get();
        // The builder is looked up only now, so a registration replaced while the load was pending
        // takes effect. If it has been cleared, the scene is created empty.
        auto it = state().registry.find(load.name);
        if (load.mode == LoadSceneMode::Single) {
            while (!world.scenes().empty())
                world.UnloadScene(*world.scenes().back());
        }
        // Read after the single-mode unloading, so it cannot point to a scene removed by that
        // loop.
        Scene* previous = world.activeScene();
        Scene& scene = world.CreateScene(load.name);
        // Objects the builder creates belong to the new scene; an additive load then gives
        // the active scene back.
        world.SetActiveScene(&scene);
        if (it != state().registry.end() && it->second.builder) {
            // A failing builder leaves the scene loaded with whatever it had created, and the load
            // still counts as done. An escaping exception would drop the other loads finishing in
            // this pass.
            try {
                it->second.builder(scene);
            } catch (const std::exception& e) {
                Log::Write(LogLevel::Exception,
                           "scene " + load.name + ": builder failed: " + e.what());
            } catch (...) {
                Log::Write(LogLevel::Exception,
                           "scene " + load.name + ": builder failed: unknown exception");
            }
        }
        // With no earlier active scene, an additive scene stays active.
        if (load.mode == LoadSceneMode::Additive && previous && previous->isLoaded())
            world.SetActiveScene(previous);
    }
};

// Registering a name again replaces its builder and frame count. Counts below 1 become 1. Loads
// already queued keep the count they started with.
void SceneManager::Register(std::string name, Builder builder, int loadFrames) {
    state().registry.insert_or_assign(std::move(name),
                                      Registration{std::move(builder), std::max(1, loadFrames)});
}

bool SceneManager::IsRegistered(std::string_view name) {
    return state().registry.contains(name);
}

void SceneManager::ClearRegistrations() {
    state().registry.clear();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    auto it = state().registry.find(name);
    if (it == state().registry.end()) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    state().loads.push_back(
        {std::string(name), mode, op, it->second.loadFrames, it->second.loadFrames});
    return op;
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name))
        throw std::invalid_argument("Scene '" + std::string(name) + "' has not been registered");
    auto op = std::make_shared<AsyncOperation>();
    // One frame left means the next ProcessPending() counts it down to 0 and finishes it, whatever
    // loadFrames was registered.
    state().loads.push_back({std::string(name), mode, op, 1, 1});
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    if (!World::Get().FindScene(name)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    state().unloads.push_back({std::string(name), op});
    return op;
}

Scene* SceneManager::GetActiveScene() {
    return World::Get().activeScene();
}
Scene* SceneManager::GetSceneByName(std::string_view name) {
    return World::Get().FindScene(name);
}
int SceneManager::sceneCount() {
    return static_cast<int>(World::Get().scenes().size());
}

// Loads and unloads are moved out of the shared lists before they run, because a builder may queue
// more requests and would otherwise change a list being walked. A load queued by a builder waits
// for the next pass.
void SceneManager::ProcessPending() {
    auto& s = state();
    // Loads progress one step per frame; a load finishes when its steps are used up.
    std::vector<PendingLoad> finishing;
    for (auto it = s.loads.begin(); it != s.loads.end();) {
        if (--it->framesLeft > 0) {
            // Progress stays below 0.9 until the scene exists. A three-frame load shows 0.3, then
            // 0.6, then 1 on the third pass.
            it->operation->_progress = 0.9f * static_cast<float>(it->framesTotal - it->framesLeft) /
                                       static_cast<float>(it->framesTotal);
            ++it;
            continue;
        }
        finishing.push_back(std::move(*it));
        it = s.loads.erase(it);
    }
    for (auto& load : finishing) {
        SceneLoader::Finish(load);
        load.operation->_progress = 1;
        load.operation->_done = true;
    }
    auto unloads = std::move(s.unloads);
    s.unloads.clear();
    for (auto& unload : unloads) {
        // Looked up again because a single load may have removed the scene since the request; the
        // operation completes either way.
        if (Scene* scene = World::Get().FindScene(unload.name)) World::Get().UnloadScene(*scene);
        unload.operation->_progress = 1;
        unload.operation->_done = true;
    }
}

// Registrations and loaded scenes stay. Operations dropped here never become done, so a caller
// still polling one would wait forever.
void SceneManager::Reset() {
    state().loads.clear();
    state().unloads.clear();
}

}  // namespace engine
