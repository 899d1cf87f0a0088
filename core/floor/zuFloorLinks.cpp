#include "core/floor/zuFloorLinks.h"

#include "core/economy/zuMart.h"

namespace zuFloorLinks {

float accelMultiplier() {
    return 1;
}
zuMart* currentMart() {
    return nullptr;
}
float queueMoveDuration(const zuMart&) {
    return 1;
}
float spawnRate(const zuMart&) {
    return 0;
}

}  // namespace zuFloorLinks
