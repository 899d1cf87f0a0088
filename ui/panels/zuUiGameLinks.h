#pragma once
// What the game screen's panels read from and ask of the game controller (zuGame): the
// player's status, the jar timers, the idle-earnings switch, the actions the screen's
// controls are bound to and the return reminder through the controller's services. One place, so
// the panels stay free of the economy's headers. Without a game controller the reads answer nothing
// (nullptr, 0) and the actions do nothing.

#include <cstdint>

#include "platform/reactive/ReactiveProperty.h"

class zuPlayerStatus;

namespace zuUiGameLinks {

// The game controller's player's status, or nullptr.
zuPlayerStatus* playerStatus();
// The jars' timers (seconds left) and their share of the duration left (1 at the start).
engine::ReactiveProperty<float>* purpleJarTimer();
engine::ReactiveProperty<float>* goldJarTimer();
float purpleJarTimerRate();
float goldJarTimerRate();
// The idle earnings switch (0 off, 1 dialog, 2 at once) and the advertisement factor.
std::uint8_t idleEarnType();
void set_idleEarnType(std::uint8_t type);
std::int32_t idleEarnAdBonus();

// The controls' bindings.
void Act();
void PurpleJar();
void GoldJar();
// Schedules local notification 0: the product name as title, the idle message as text, the
// maximum idle time as delay.
void AddIdleNotification();

}  // namespace zuUiGameLinks
