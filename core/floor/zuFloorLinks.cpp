/*
 * Reads a few live figures off the game controller and a mart and stores nothing itself; without a
 * controller it answers with a factor of 1 or no mart.
 */
#include "core/floor/zuFloorLinks.h"

#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"

namespace zuFloorLinks {

float accelMultiplier() {
    return zuGame::isCreated() ? zuGame::Instance()->accelMultiplier() : 1.0f;
}

zuMart* currentMart() {
    return zuGame::isCreated() ? zuGame::Instance()->currentMart() : nullptr;
}

// A moveDuration of 0.6 with an acceleration of 0.5 gives 0.4 seconds.
float queueMoveDuration(const zuMart& mart) {
    return mart.property().moveDuration / (1.0f + mart.status().acceleration());
}

float spawnRate(const zuMart& mart) {
    return mart.property().spawnRate * (1.0f + mart.status().spawnBonus()) *
           static_cast<float>(mart.workerCount());
}

}  // namespace zuFloorLinks
