#pragma once
// The base of every scene controller: a component on the scene's "SceneRoot" object.
// Its start routine takes the waiting arguments and runs init; the scene manager then runs
// Play, which runs sequence; release runs when the controller is destroyed with its scene.

#include <memory>
#include <string_view>

#include "platform/object/Component.h"
#include "platform/routine/Routine.h"
#include "scenes/CSceneArgsBase.h"

namespace CUtility::Scene {

class CSceneBase : public engine::Component {
public:
    bool isLoaded() const { return _isLoaded; }
    bool isSequenceComplete() const { return _isSequenceComplete; }
    // The controller's full type name, which is also its engine scene's name.
    std::string_view SceneFullname() const { return fullTypeName(); }
    // The short name: the full name without the scene header.
    std::string_view SceneName() const;
    const std::shared_ptr<CSceneArgsBase>& arguments() const { return _arguments; }

    // Run by the scene manager, on the manager's object. Holds only a weak handle to the
    // controller, which may be destroyed with its scene while Play still waits.
    static engine::Routine Play(engine::Ref<CSceneBase> controller);

protected:
    void Start() override;
    void OnDestroy() override;

    virtual engine::Routine init() = 0;
    virtual engine::Routine sequence() = 0;
    virtual void release() = 0;

private:
    engine::Routine startRoutine();

    bool _isLoaded = false;
    bool _isSequenceComplete = false;
    engine::Coroutine _routine_playing;
    std::shared_ptr<CSceneArgsBase> _arguments;
};

}  // namespace CUtility::Scene
