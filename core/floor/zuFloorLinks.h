#pragma once
// What the shop floor reads from the game controller and the current mart: the gold jar's
// speed factor, the queues' walking time and the spawn rate. One place, so the floor's
// classes stay free of the economy's headers.

class zuMart;

namespace zuFloorLinks {

// The game controller's accelMultiplier; 1 without a game controller.
float accelMultiplier();
// The game controller's current mart, or nullptr.
zuMart* currentMart();
// Seconds to step up one place in a line: moveDuration / (1 + acceleration).
float queueMoveDuration(const zuMart& mart);
// Customers per second: spawnRate × (1 + spawnBonus) × workerCount.
float spawnRate(const zuMart& mart);

}  // namespace zuFloorLinks
