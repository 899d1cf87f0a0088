#pragma once
// The scenes of the game, registered with the engine under their full names, and their
// controller classes for the scene manager's lookup.

namespace SceneCatalog {

inline constexpr const char* kFirstScene = "Root";
inline constexpr const char* kSceneHeader = "zuScene";
inline constexpr const char* kStartScene = "Intro";

void RegisterAll();

}  // namespace SceneCatalog
