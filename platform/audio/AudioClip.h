#pragma once
// A decoded sound: interleaved 32-bit float samples (-1..1), one or two channels, at the
// file's own sample rate. The mixer resamples to the output rate as it plays, so one clip
// serves any device and a 22.05 kHz clip lasts as long as it should at 48 kHz.
//
// Decoding: WAV (PCM 8/16/24/32-bit, IEEE float, ADPCM, through SDL's WAV reader). Files with
// more than two channels are folded to stereo. Other containers are refused with a clear
// error; the game's own sounds are WAV.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr std::string_view kTypeName = "engine.AudioClip";

    // Decodes a sound file. On failure: nullptr, and *error (when given) says why.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file,
                                               std::string* error);
    // Decodes a sound file held in memory; name is the clip's name.
    static std::shared_ptr<AudioClip> LoadMemory(std::span<const std::uint8_t> bytes,
                                                 std::string name, std::string* error);
    // A clip from samples made in code. channels is 1 or 2; frequency > 0; the sample count a
    // multiple of channels. Anything else gives nullptr.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved);

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    // Length in sample frames (one sample per channel).
    std::int64_t samples() const { return _frames; }
    // Length in seconds.
    float length() const { return static_cast<float>(static_cast<double>(_frames) / _frequency); }
    std::span<const float> data() const { return _data; }

    AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

private:
    std::string _name;
    int _channels;
    int _frequency;
    std::int64_t _frames;
    std::vector<float> _data;
};

}  // namespace engine
