#pragma once
// Helpers shared by the sound tests: clips made in code and offline rendering.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace audiotest {

// A mono or stereo clip whose sample at (frame, channel) is value(frame, channel).
inline std::shared_ptr<engine::AudioClip> MakeClip(
    int rate, int channels, std::int64_t frames,
    const std::function<float(std::int64_t, int)>& value) {
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (std::int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            samples[f * channels + c] = value(f, c);
    }
    return engine::AudioClip::Create("test", channels, rate, std::move(samples));
}

inline std::shared_ptr<engine::AudioClip> Constant(int rate, double seconds, float level) {
    return MakeClip(rate, 1, static_cast<std::int64_t>(seconds * rate),
                    [level](std::int64_t, int) { return level; });
}

// Renders `frames` frames in device-sized blocks; interleaved stereo.
inline std::vector<float> Render(engine::AudioMixer& mixer, std::int64_t frames, int block = 1024) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t at = 0; at < frames; at += block) {
        int n = static_cast<int>(std::min<std::int64_t>(block, frames - at));
        mixer.Render(out.data() + at * 2, n);
    }
    return out;
}

inline std::vector<float> RenderSeconds(engine::AudioMixer& mixer, double seconds,
                                        int block = 1024) {
    return Render(mixer, std::llround(seconds * mixer.sampleRate()), block);
}

// Frames whose left or right sample is not exactly zero: [first, last], or {-1, -1}.
struct Span {
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t length() const { return first < 0 ? 0 : last - first + 1; }
};
inline Span Sounding(const std::vector<float>& stereo, float threshold = 0.0f) {
    Span span;
    for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
        if (std::fabs(stereo[f * 2]) > threshold || std::fabs(stereo[f * 2 + 1]) > threshold) {
            if (span.first < 0) span.first = static_cast<std::int64_t>(f);
            span.last = static_cast<std::int64_t>(f);
        }
    }
    return span;
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace audiotest
