#include "ui/panels/zuUiGameLinks.h"

// Until the game controller exists, the screen runs as with no controller.
namespace zuUiGameLinks {

zuPlayerStatus* playerStatus() {
    return nullptr;
}
engine::ReactiveProperty<float>* purpleJarTimer() {
    return nullptr;
}
engine::ReactiveProperty<float>* goldJarTimer() {
    return nullptr;
}
float purpleJarTimerRate() {
    return 0;
}
float goldJarTimerRate() {
    return 0;
}
std::uint8_t idleEarnType() {
    return 1;
}
void set_idleEarnType(std::uint8_t) {}
std::int32_t idleEarnAdBonus() {
    return 2;
}
void Act() {}
void PurpleJar() {}
void GoldJar() {}

}  // namespace zuUiGameLinks
