#pragma once
// The settings list's save, load and erase buttons over the game controller (zuGame).
//
// Load reads back only what the player saved: the player, the mart, the workers and the audio
// settings. It is not the controller's start-up load: that one also registers and restarts
// the music and pays the idle earnings since the stored exit time, which no load clears, so
// every press of a button running it would pay them again.

namespace zuUiSavedGame {

// The controller's immediate save; nothing without a controller.
void Save();
// False without a controller, or when a level could not be read (the rest is then left as
// the controller's own load leaves it).
bool Load();
// Erases the save data and starts again at the intro scene.
void ClearData();

}  // namespace zuUiSavedGame
