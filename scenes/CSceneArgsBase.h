#pragma once

namespace CUtility::Scene {

// The base of the arguments one scene hands to the next.
class CSceneArgsBase {
public:
    virtual ~CSceneArgsBase() = default;
};

}  // namespace CUtility::Scene
