// Test programs run headless: no window, no audio device, no machine language.
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    unsetenv("IDLEMART_LOG");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
