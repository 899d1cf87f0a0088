#pragma once
// The scenes of the game, registered with the engine under their full names, and their
// controller classes for the scene manager's lookup.

namespace SceneCatalog {

inline constexpr const char* kFirstScene = "Root";
inline constexpr const char* kSceneHeader = "zuScene";
inline constexpr const char* kStartScene = "Intro";

struct Options {
    // The game scene gets a zuAutoplay player.
    bool autoplay = false;
};

// The game's data must be loadable (zuGameData::Current()) before the first scene loads.
void RegisterAll(const Options& options = {});

}  // namespace SceneCatalog
