/*
 * Turns WAV data into clips of mono or stereo float samples. LoadFile reads a whole file and hands
 * the bytes to LoadMemory, which checks the header, lets SDL decode, converts the samples to
 * float, folds extra channels and limits the range before it builds the clip. Create takes samples
 * that are already float and checks their shape, not their values. Failures give nullptr; the two
 * loaders also write a message when the caller passes a string for it.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// A sound file larger than this is refused rather than read into memory.
constexpr std::uintmax_t kMaxFileBytes = 512ull * 1024 * 1024;

// SDL's WAV buffer must go back through SDL_FreeWAV and the conversion buffer through SDL_free,
// hence two deleters. Held in unique_ptr, both are released on the early error returns too.
struct WavBufferDeleter {
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};
struct SdlFreeDeleter {
    void operator()(Uint8* p) const { SDL_free(p); }
};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The size test comes first, so data shorter than the tag gives false without a read past its end.
bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    std::size_t n = std::strlen(tag);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, tag, n) == 0;
}

// Folds any channel layout above stereo: even channels to the left, odd ones to the right.
std::vector<float> FoldToStereo(const float* in, std::size_t frames, int channels) {
    std::vector<float> out(frames * 2);
    // Channel counts per side, used to average instead of sum: 5 channels put 0, 2 and 4 on the
    // left (3) and 1 and 3 on the right (2). Averages of samples within -1..1 stay in that range.
    // The caller passes more than two channels, so neither divisor is zero.
    int left = (channels + 1) / 2;
    int right = channels / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        float l = 0, r = 0;
        for (int c = 0; c < channels; ++c) {
            float v = in[f * channels + c];
            if (c % 2 == 0)
                l += v;
            else
                r += v;
        }
        out[f * 2] = l / static_cast<float>(left);
        out[f * 2 + 1] = r / static_cast<float>(right);
    }
    return out;
}

}  // namespace

// Checks nothing: channels must not be 0, as it divides here. Members are initialized in
// declaration order, and _frames stands before _data in the class, so the size is read before the
// vector is moved away.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : _name(std::move(name)),
      _channels(channels),
      _frequency(frequency),
      _frames(static_cast<std::int64_t>(interleaved.size()) / channels),
      _data(std::move(interleaved)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
    // An empty vector passes, since 0 is a multiple of either channel count, and gives a clip of
    // zero frames.
    if (channels < 1 || channels > 2 || frequency <= 0 ||
        interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), channels, frequency,
                                       std::move(interleaved));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file,
                                               std::string* error) {
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing.
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        SetError(error, "cannot read " + file.string() + ": " + ec.message());
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        SetError(error,
                 file.string() + " is too large for a sound (" + std::to_string(size) + " bytes)");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken fails here, because a short read sets the
    // stream's fail state. An empty file gets through and is turned down by LoadMemory's header
    // check.
    if (!in) {
        SetError(error, "cannot read " + file.string());
        return nullptr;
    }
    std::string detail;
    auto clip = LoadMemory(bytes, file.stem().string(), &detail);
    if (!clip) SetError(error, file.string() + ": " + detail);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadMemory(std::span<const std::uint8_t> bytes,
                                                 std::string name, std::string* error) {
    if (StartsWith(bytes, 0, "OggS")) {
        SetError(error, "Ogg files are not supported; use WAV");
        return nullptr;
    }
    // Bytes 4 to 7 between the two tags hold the RIFF size and are not checked here.
    if (!StartsWith(bytes, 0, "RIFF") || !StartsWith(bytes, 8, "WAVE")) {
        SetError(error, "not a WAV file");
        return nullptr;
    }
    // The stream reads straight from bytes without a copy, so the span must stay valid until
    // decoding is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        SetError(error, std::string("cannot open the data: ") + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw on success and on failure alike; closing it here again would be a
    // double free.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &raw, &length)) {
        SetError(error, std::string("broken WAV file: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Uint8, WavBufferDeleter> wav(raw);
    if (spec.channels < 1 || spec.freq <= 0) {
        SetError(error, "WAV file without channels or sample rate");
        return nullptr;
    }
    if (length == 0 || !wav) {
        SetError(error, "WAV file holds no samples");
        return nullptr;
    }

    // Sample format to 32-bit float; channels and rate stay as they are.
    SDL_AudioCVT cvt;
    // Source and target share channel count and rate, so the sample format is the one thing
    // converted. cvt.needed is 0 when the data is already native float.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels,
                          spec.freq) < 0) {
        SetError(error, std::string("unsupported WAV sample format: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<float> samples;
    if (cvt.needed) {
        cvt.len = static_cast<int>(length);
        // SDL converts in place, so the buffer must have room for the grown data. 1000 bytes of
        // 16-bit samples become 2000 bytes of float, which is 500 samples.
        std::unique_ptr<Uint8, SdlFreeDeleter> work(
            static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(length) * cvt.len_mult)));
        if (!work) {
            SetError(error, "out of memory decoding the WAV file");
            return nullptr;
        }
        std::memcpy(work.get(), wav.get(), length);
        cvt.buf = work.get();
        if (SDL_ConvertAudio(&cvt) < 0) {
            SetError(error, std::string("cannot convert the WAV samples: ") + SDL_GetError());
            return nullptr;
        }
        samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(float));
        if (!samples.empty())
            std::memcpy(samples.data(), work.get(), samples.size() * sizeof(float));
    } else if (length >= sizeof(float)) {
        samples.resize(length / sizeof(float));
        std::memcpy(samples.data(), wav.get(), samples.size() * sizeof(float));
    }

    int channels = spec.channels;
    std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    // Seven floats in stereo make 3 frames, and the seventh is dropped. The clip's data then
    // remains a multiple of its channel count.
    samples.resize(frames * static_cast<std::size_t>(channels));  // drop a partial last frame
    if (frames == 0) {
        SetError(error, "WAV file holds no samples");
        return nullptr;
    }
    if (channels > 2) {
        samples = FoldToStereo(samples.data(), frames, channels);
        channels = 2;
    }
    for (float& s : samples) {
        // The negated test is true for NaN as well, since comparisons with NaN are false; NaN ends
        // up as 0 and infinities as 1 or -1.
        if (!(s >= -1.0f && s <= 1.0f)) s = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : 0.0f);  // NaN
    }
    return std::make_shared<AudioClip>(std::move(name), channels, spec.freq, std::move(samples));
}

}  // namespace engine
