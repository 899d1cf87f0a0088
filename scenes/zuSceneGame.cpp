#include "scenes/zuSceneGame.h"

engine::Routine zuSceneGame::init() {
    co_return;
}

engine::Routine zuSceneGame::sequence() {
    co_return;
}
