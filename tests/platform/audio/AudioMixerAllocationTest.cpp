// The mixing callback must never allocate: a block that waits on the allocator can miss its
// deadline and click. This file replaces the global operator new of the test program with one
// that counts, on the calling thread only, while a render is being watched.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestSupport.h"

namespace {
thread_local bool watching = false;
thread_local int allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (watching) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(AudioMixerAllocationTest, RenderingNeverAllocates) {
    engine::AudioMixerOptions options;
    options.maxBlockFrames = 512;
    engine::AudioMixer mixer(options);
    auto looping = mixer.CreateSource();
    auto scheduled = mixer.CreateSource();
    auto clip = audiotest::Constant(22050, 0.5, 0.25f);
    mixer.SetClip(looping, clip);
    mixer.SetLoop(looping, true);
    mixer.Play(looping);
    mixer.SetClip(scheduled, clip);
    mixer.PlayScheduled(scheduled, 0.01);
    mixer.SetScheduledEndTime(scheduled, 0.2);
    for (int k = 0; k < 4; ++k)
        mixer.PlayOneShot(looping, clip);
    std::vector<float> out(2048 * 2);

    for (int block = 0; block < 50; ++block) {
        if (block == 10) mixer.SetVolume(looping, 0.1f);  // a gain slide on the way
        watching = true;
        mixer.Render(out.data(), 2048);  // several internal blocks each
        watching = false;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(mixer.isPlaying(looping));
}

}  // namespace
