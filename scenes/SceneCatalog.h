#pragma once
// The scenes of the game, registered with the engine under their full names, and their
// controller classes for the scene manager's lookup.

#include <functional>

class zuAutoplay;

namespace SceneCatalog {

inline constexpr const char* kFirstScene = "Root";
inline constexpr const char* kSceneHeader = "zuScene";
inline constexpr const char* kStartScene = "Intro";

struct Options {
    // The game scene gets a zuAutoplay player, set up by configureAutoplay when given.
    bool autoplay = false;
    std::function<void(zuAutoplay&)> configureAutoplay;
};

// The game's data must be loadable (zuGameData::Current()) before the first scene loads.
void RegisterAll(const Options& options = {});

}  // namespace SceneCatalog
