// Decoding sound files into clips.

#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using engine::AudioClip;

// A RIFF/WAVE file with one fmt chunk and one data chunk.
std::vector<std::uint8_t> Wav(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate,
                              std::uint16_t bits, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    // WAV numbers are little-endian, lowest byte first: 8000, which is 0x1F40, is written as 40 1F
    // 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // The array type admits only literals of four characters plus the closing NUL, and that NUL is
    // not written.
    auto tag = [&](const char(&t)[5]) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    // Bytes for one sample on every channel: 2 channels of 16 bits give 4.
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    tag("RIFF");
    // Counts all that follows this field: 4 bytes for "WAVE", 24 for the fmt chunk with its header
    // and 8 for the data header, so 36 plus the samples.
    u32(static_cast<std::uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(formatTag);
    u16(channels);
    u32(rate);
    u32(rate * block);
    u16(block);
    u16(bits);
    tag("data");
    u32(static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Copies the values as they lie in memory, so the result matches the WAV byte order on
// little-endian machines. T must be a plain type such as the integers and floats used here.
template <class T>
std::vector<std::uint8_t> Bytes(const std::vector<T>& values) {
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

TEST(AudioClipTest, DecodesEverySampleFormatToFloat) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int channels;
        int frequency;
        std::vector<float> expected;
    };
    // Three bytes each, lowest first: 0x400000 is 4194304, half of the full scale 8388608, and
    // 0xC00000 is its negative.
    std::vector<std::uint8_t> pcm24 = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0};  // +0.5, -0.5
    // Format 1 is integer PCM and 3 is float. 8-bit samples are unsigned around 128, so 192 gives
    // 64/128 = 0.5, while 16-bit ones are signed, with 16384/32768 = 0.5. Folding averages: (0.2 +
    // 0.6) / 2 = 0.4 on the left and (0.4 + 0.8) / 2 = 0.6 on the right.
    const Case cases[] = {
        {"8-bit", Wav(1, 1, 8000, 8, {128, 192, 64}), 1, 8000, {0.0f, 0.5f, -0.5f}},
        {"16-bit stereo",
         Wav(1, 2, 44100, 16, Bytes(std::vector<std::int16_t>{16384, -16384})),
         2,
         44100,
         {0.5f, -0.5f}},
        {"24-bit", Wav(1, 1, 22050, 24, pcm24), 1, 22050, {0.5f, -0.5f}},
        {"float",
         Wav(3, 1, 48000, 32, Bytes(std::vector<float>{0.25f, -0.75f})),
         1,
         48000,
         {0.25f, -0.75f}},
        // Four channels fold to stereo: even ones left, odd ones right.
        {"quad",
         Wav(3, 4, 48000, 32, Bytes(std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f})),
         2,
         48000,
         {0.4f, 0.6f}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::LoadMemory(c.file, c.name, &error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), c.frequency) << c.name;
        // Has to stop the test on a mismatch, since the loop below indexes the clip by the
        // expected length.
        ASSERT_EQ(clip->data().size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // The tolerance leaves room for a decoder that scales by 127 instead of 128: 64/127 is
            // 0.504.
            EXPECT_NEAR(clip->data()[i], c.expected[i], 0.01f) << c.name << " sample " << i;
        }
        // samples() counts per channel, so the stereo case with two values has one sample.
        EXPECT_EQ(clip->samples(), static_cast<std::int64_t>(c.expected.size()) / c.channels);
    }
}

TEST(AudioClipTest, RefusesBrokenFilesWithAReason) {
    auto valid = Wav(1, 1, 8000, 16, Bytes(std::vector<std::int16_t>{1, 2, 3, 4}));
    // 30 bytes end inside the fmt chunk: 12 of file header, 8 of chunk header and 10 of its 16
    // bytes of content.
    auto truncated = std::vector<std::uint8_t>(valid.begin(), valid.begin() + 30);
    // The layout is valid and only the format tag is one the loader does not decode, so that tag
    // alone must cause the refusal.
    auto mp3 = Wav(0x55, 1, 8000, 16, Bytes(std::vector<std::int16_t>{1, 2}));
    auto noChannels = Wav(1, 0, 8000, 16, Bytes(std::vector<std::int16_t>{1, 2}));
    auto empty = Wav(1, 1, 8000, 16, {});
    const std::string ogg = "OggS\0\2\0\0\0\0\0\0\0\0";
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"nothing", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"ogg", std::vector<std::uint8_t>(ogg.begin(), ogg.end())},
        {"truncated header", truncated},
        {"compressed format", mp3},
        {"no channels", noChannels},
        {"no samples", empty},
    };
    for (const auto& [name, bytes] : cases) {
        // Fresh for each case, so a message from an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_EQ(AudioClip::LoadMemory(bytes, name, &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(AudioClipTest, LoadFileNamesTheClipAfterTheFileAndReportsMissingFiles) {
    auto dir =
        std::filesystem::temp_directory_path() / ("idlemart-clip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto bytes = Wav(1, 1, 8000, 16, Bytes(std::vector<std::int16_t>{100, 200}));
    {
        // The temporary stream is flushed and closed when the statement ends, before the clip is
        // loaded.
        std::ofstream(dir / "sfx_test.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    auto clip = AudioClip::LoadFile(dir / "sfx_test.wav", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "sfx_test");
    // Two mono samples at 8000 per second last 0.00025 seconds.
    EXPECT_NEAR(clip->length(), 2.0f / 8000.0f, 1e-7);

    EXPECT_EQ(AudioClip::LoadFile(dir / "missing.wav", &error), nullptr);
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
    EXPECT_EQ(AudioClip::LoadFile(dir / "missing.wav", nullptr), nullptr);  // no error holder
    std::filesystem::remove_all(dir);
}

TEST(AudioClipTest, CreateChecksItsShape) {
    EXPECT_TRUE(AudioClip::Create("ok", 2, 44100, {0.1f, 0.2f}));
    // The data must fill whole frames, and one value cannot fill a stereo one.
    EXPECT_FALSE(AudioClip::Create("odd", 2, 44100, {0.1f}));
    // Three values do fill a frame of three channels, so it is the channel count itself that is
    // refused.
    EXPECT_FALSE(AudioClip::Create("channels", 3, 44100, {0.1f, 0.2f, 0.3f}));
    EXPECT_FALSE(AudioClip::Create("rate", 1, 0, {0.1f}));
}

}  // namespace
