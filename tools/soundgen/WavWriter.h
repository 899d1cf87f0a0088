/*
 * Turns a Sound into a complete WAV image in memory and then puts that image on disk. EncodeWav16
 * does no I/O. WriteWav16 calls it before opening any file and reports a failed step by returning
 * false, with a message if the caller passed a string.
 */
#pragma once
// Writes a Sound as a 16-bit PCM RIFF/WAVE file. The file is written beside its final name and
// renamed into place, so a build that stops half way never leaves a truncated sound behind.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/soundgen/Sounds.h"

namespace soundgen {

// The helpers below share the cursor `at`, so the order of their calls is the byte layout. The
// buffer gets its full size up front: 44 header bytes plus two per sample.
inline std::vector<uint8_t> EncodeWav16(const Sound& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    size_t at = 0;
    auto u32 = [&](uint32_t v) {
        // Low byte first, as RIFF requires, whatever the host's byte order.
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        out[at++] = static_cast<uint8_t>(v);
        out[at++] = static_cast<uint8_t>(v >> 8);
    };
    auto tag = [&](const char(&t)[5]) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<uint8_t>(t[i]);
    };
    const uint16_t channels = static_cast<uint16_t>(sound.channels);
    const uint32_t rate = static_cast<uint32_t>(sound.sampleRate);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes: 44 - 8 = 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : sound.samples) {
        // Without the clamp a sample of 1.5 would overflow 16 bits; with it, it becomes 32767. The
        // scale is symmetric, so -1.0 gives -32767.
        double clamped = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(s)));
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0))));
    }
    return out;
}

inline bool WriteWav16(const std::filesystem::path& path, const Sound& sound, std::string* error) {
    std::vector<uint8_t> bytes = EncodeWav16(sound);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The block closes the stream before the rename below.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            if (error) *error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message must be built first, because the remove() below overwrites ec.
        if (error) *error = "cannot rename " + temp.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace soundgen
