#pragma once
// Scenes are registered by name with a builder that creates their objects. Loading replaces
// the loaded scenes (single) or adds to them (additive), in one step at the start of the next
// frame or over several frames with progress.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

// The progress of a load or unload, polled by the caller.
class AsyncOperation {
public:
    float progress() const { return _progress; }
    bool isDone() const { return _done; }

private:
    friend class SceneManager;
    float _progress = 0;
    bool _done = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // loadFrames: how many frames a background load takes (at least 1).
    static void Register(std::string name, Builder builder, int loadFrames = 3);
    static bool IsRegistered(std::string_view name);
    static void ClearRegistrations();

    // nullptr, with an error logged, when no scene of that name is registered.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode);
    // Completes at the start of the next frame. Throws std::invalid_argument for an unknown name.
    static void LoadScene(std::string_view name, LoadSceneMode mode);
    // nullptr when no loaded scene has that name.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    static Scene* GetActiveScene();
    static Scene* GetSceneByName(std::string_view name);
    static int sceneCount();

    // The frame loop's step: advances pending loads and unloads.
    static void ProcessPending();
    static void Reset();
};

}  // namespace engine
