// The mixing callback must never allocate: a block that waits on the allocator can miss its
// deadline and click.

#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestSupport.h"
#include "support/AllocationCounter.h"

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

    int allocations = 0;
    for (int block = 0; block < 50; ++block) {
        if (block == 10) mixer.SetVolume(looping, 0.1f);  // a gain slide on the way
        testsupport::AllocationWatch watch;
        mixer.Render(out.data(), 2048);  // several internal blocks each
        allocations += watch.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(mixer.isPlaying(looping));
}

}  // namespace
