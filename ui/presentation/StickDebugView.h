#pragma once
// A debug view of the stick and the look-at constraint (the setting "debug.stick"): a stick
// at the bottom of the screen on an overlay canvas sorted over the game's, and an arrow at its centre that
// turns to follow the knob.

namespace engine {
class GameObject;
}

namespace CUtility::Presentation {

class StickDebugView {
public:
    static constexpr const char* kSetting = "debug.stick";

    // Builds the view under parent (nullptr: at the root); returns its top object.
    static engine::GameObject* Build(engine::GameObject* parent = nullptr);
    // Builds it when the setting is on; nullptr otherwise.
    static engine::GameObject* BuildIfEnabled(engine::GameObject* parent = nullptr);
};

}  // namespace CUtility::Presentation
