/*
 * Synthesises music and effects offline into interleaved float samples. Each Render function turns
 * beats or seconds into frame positions and calls instrument functions, which build their
 * oscillators, filters and envelopes and hand a per-sample closure to RenderVoice to be added to a
 * Bus. The tunes keep one circular bus per part and mix them at the end, while the effects use a
 * single bus that does not wrap and is faded at both ends. ToSound comes last, scaling the result
 * to a chosen peak. Noise generators have fixed seeds and are drawn in call order, so reordering
 * or adding notes also changes the loudness of later ones.
 */
#pragma once
// The game's four sounds, composed and rendered here:
//   bgm_ordinary  a cheerful shop tune in C major, 120 BPM, 16 bars (32 s), looping
//   bgm_boost     the jar tune: D major, 150 BPM, 16 bars (25.6 s), brighter saw lead and arps
//   sfx_billing   a cash-register "ka-ching": drawer clunk, two bell strikes, a rattle of coins
//   sfx_sell      a short rising two-note blip
//
// Each tempo gives a whole number of samples per beat at 44.1 kHz, so a tune's loop is exactly
// bars * 4 beats long. Music renders onto circular buses (see Bus) and so loops without a seam.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

struct Sound {
    std::string name;  // file name without extension
    int sampleRate = 44100;
    int channels = 2;
    bool loops = false;
    std::vector<float> samples;  // interleaved, -1..1

    // Counts a stereo pair as one frame, so the 32 s tune has 1,411,200 frames but 2,822,400
    // samples. A channel count of zero would divide by zero.
    int64_t frames() const { return static_cast<int64_t>(samples.size()) / channels; }
    double seconds() const { return static_cast<double>(frames()) / sampleRate; }
};

Sound RenderOrdinary();
Sound RenderBoost();
Sound RenderBilling();
Sound RenderSell();
inline std::vector<Sound> RenderAll() {
    std::vector<Sound> all;
    all.push_back(RenderOrdinary());
    all.push_back(RenderBoost());
    all.push_back(RenderBilling());
    all.push_back(RenderSell());
    return all;
}

// ---------------------------------------------------------------------------------------------
// Implementation
// ---------------------------------------------------------------------------------------------

namespace detail {

// The tunes derive their frames per beat from this by integer division, so a new rate must still
// divide evenly for both tempos or the loops would drift from the stated length.
inline constexpr int kRate = 44100;

struct Chord {
    int root;  // pitch class, 0 = C
    bool minor;
    // The result is not folded back into one octave: the fifth of B minor is 11 + 7 = 18. Callers
    // pass it through Place, which accepts such values. The index must be 0 to 2.
    int Tone(int index) const {  // 0 root, 1 third, 2 fifth
        static constexpr int kMajor[3] = {0, 4, 7};
        static constexpr int kMinor[3] = {0, 3, 7};
        return root + (minor ? kMinor[index] : kMajor[index]);
    }
};

// The chord tone `index` placed in [low, low + 12).
inline int Place(int pitchClass, int low) {
    // The remainder of a negative number is negative in C++, hence the added 12 and second modulo.
    // For C above 55, (0 - 55) % 12 is -7, which becomes 5 and gives note 60.
    int n = low + ((pitchClass - low) % 12 + 12) % 12;
    return n;
}

struct MelodyNote {
    double beat;   // onset within the tune
    double beats;  // written length
    int midi;      // -1 for a rest
};

// Turns a name into a MIDI number, with octaves starting at C: E5 is 12 * 6 + 4 = 76 and F#5 is
// 78. A flat on C gives a class of -1, which correctly lands on the B below.
inline int ParseNoteName(std::string_view name) {
    static constexpr int kClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') {
        throw std::invalid_argument("bad note name: " + std::string(name));
    }
    int pc = kClass[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        pc += name[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= name.size()) throw std::invalid_argument("note without octave: " + std::string(name));
    int octave = std::stoi(std::string(name.substr(i)));
    return 12 * (octave + 1) + pc;
}

// One string per bar: "E5:1 G5:1 C6:2 r:2 ...", lengths in eighth notes, eight per bar.
inline std::vector<MelodyNote> ParseMelody(const std::vector<std::string>& bars) {
    std::vector<MelodyNote> notes;
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        double eighths = 0;
        std::string_view rest = bars[bar];
        while (!rest.empty()) {
            size_t space = rest.find(' ');
            // With no space left, find returns npos and substr takes the whole remainder as the
            // last token.
            std::string_view token = rest.substr(0, space);
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
            if (token.empty()) continue;
            size_t colon = token.find(':');
            if (colon == std::string_view::npos) {
                throw std::invalid_argument("melody token without length: " + std::string(token));
            }
            std::string_view pitch = token.substr(0, colon);
            int length = std::stoi(std::string(token.substr(colon + 1)));
            int midi = pitch == "r" ? -1 : ParseNoteName(pitch);
            // The onset counts from the start of its own bar, so a miscounted bar cannot shift
            // later ones. In the second bar of the ordinary tune, C6 follows two eighths and
            // starts at 4 + 2 * 0.5 = beat 5.
            notes.push_back({static_cast<double>(bar) * 4.0 + eighths * 0.5, length * 0.5, midi});
            eighths += length;
        }
        // Comparing a double for equality is exact here because only small whole numbers were
        // added. The check catches a mistyped length, which would otherwise leave a gap or overlap
        // the next bar.
        if (eighths != 8) {
            throw std::logic_error("melody bar " + std::to_string(bar + 1) + " is not 8 eighths");
        }
    }
    return notes;
}

// Renders one voice: `sample(t, gate)` for t in seconds from the onset, gate the held length.
template <typename SampleFn>
void RenderVoice(Bus& bus, int64_t start, double gate, double tail, double pan, SampleFn sample) {
    int64_t total = static_cast<int64_t>((gate + tail) * kRate);
    // A circular bus takes the full length, so a tail at the end rings into the start of the loop.
    // Elsewhere the voice is cut at the end of the bus, and a start beyond the end gives a
    // negative total and no sound.
    if (!bus.circular()) total = std::min(total, bus.frames() - start);
    double gainL, gainR;
    Bus::PanGains(pan, &gainL, &gainR);
    for (int64_t i = 0; i < total; ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = sample(t, gate);
        bus.Add(start + i, v * gainL, v * gainR);
    }
}

// ---- Instruments ----------------------------------------------------------------------------

// Soft mallet: a sine with quickly fading overtones.
inline void Mallet(Bus& bus, int64_t start, double gate, double hz, double velocity, double pan) {
    Adsr adsr{0.004, 0.25, 0.35, 0.12};
    Envelope env(adsr, gate, kRate);
    Decay d2(0.15, kRate), d3(0.05, kRate);
    RenderVoice(bus, start, gate, adsr.Tail(), pan, [&](double t, double) {
        double w = kTwoPi * hz * t;
        double v = std::sin(w) + 0.25 * std::sin(2.0 * w) * d2.Next();
        // The envelope is advanced on every frame, but the third harmonic's sine is computed only
        // while it is still audible.
        double o3 = d3.Next();
        if (o3 > 1e-4) v += 0.08 * std::sin(3.0 * w) * o3;
        return velocity * env.Next() * v;
    });
}

// Two-operator FM electric piano for the off-beat chords.
inline void ElectricPiano(Bus& bus, int64_t start, double gate, double hz, double velocity,
                          double pan) {
    Adsr adsr{0.003, 0.4, 0.2, 0.08};
    Envelope env(adsr, gate, kRate);
    Decay index(0.25, kRate);
    RenderVoice(bus, start, gate, adsr.Tail(), pan, [&](double t, double) {
        double w = kTwoPi * hz * t;
        // The modulator runs at the carrier's own frequency, so the overtones stay harmonic. Its
        // depth fades with the index decay, giving a bright strike that mellows towards a plain
        // sine.
        return velocity * env.Next() * std::sin(w + 1.2 * index.Next() * std::sin(w));
    });
}

inline void RoundBass(Bus& bus, int64_t start, double gate, double hz, double velocity) {
    Adsr adsr{0.005, 0.3, 0.5, 0.06};
    Envelope env(adsr, gate, kRate);
    RenderVoice(bus, start, gate, adsr.Tail(), 0.0, [&](double t, double) {
        double w = kTwoPi * hz * t;
        // The harmonic mix is constant and unfiltered, so only the envelope shapes the note;
        // SawBass, by contrast, changes its brightness as it sounds.
        double v = std::sin(w) + 0.3 * std::sin(2.0 * w) + 0.1 * std::sin(3.0 * w);
        return velocity * env.Next() * v;
    });
}

// Two detuned band-limited saws through an enveloped lowpass, vibrato on held notes.
inline void SawLead(Bus& bus, int64_t start, double gate, double hz, double velocity, double pan) {
    Adsr adsr{0.003, 0.15, 0.6, 0.08};
    Envelope env(adsr, gate, kRate);
    // Multiplying one saw and dividing the other by 1.0035 puts them about 6 cents either side of
    // the note, so they beat against each other while the perceived pitch stays centred.
    Oscillator a(Oscillator::Shape::Saw, hz * 1.0035, kRate);
    Oscillator b(Oscillator::Shape::Saw, hz / 1.0035, kRate, 0.37);
    Oscillator sub(Oscillator::Shape::Square, hz * 0.5, kRate);
    OnePoleLowpass lp(6000.0, kRate);
    OnePoleLowpass lp2(6000.0, kRate);
    Decay sweep(0.12, kRate);
    RenderVoice(bus, start, gate, adsr.Tail(), pan, [&](double t, double) {
        // Short notes end before the vibrato begins. The sine is measured from 0.15 s, so it
        // starts at zero and the pitch does not jump. The square an octave below keeps its steady
        // pitch.
        if (t > 0.15) {
            // Vibrato of +-0.15 semitone: 2^(x/12) ~ 1 + x ln2 / 12 for so small an x.
            double f = hz * (1.0 + 0.15 * std::sin(kTwoPi * 5.5 * (t - 0.15)) * 0.0577623);
            // The detuning has to be applied again here, because setting both saws to f would
            // remove the beating between them.
            a.SetFrequency(f * 1.0035, kRate);
            b.SetFrequency(f / 1.0035, kRate);
        }
        double s = sweep.Next();
        if (t < 0.6) {  // the sweep has settled after five time constants
            // The cutoff falls from about 6600 Hz towards 2400 Hz. At 0.6 s the sweep is near e^-5
            // = 0.007, leaving it only some 28 Hz above its floor, so recomputing the filters any
            // longer would change nothing audible.
            double cutoff = 2400.0 + 4200.0 * s;
            lp.SetCutoff(cutoff, kRate);
            lp2.SetCutoff(cutoff, kRate);
        }
        double v = 0.5 * (a.Next() + b.Next()) + 0.25 * sub.Next();
        return velocity * env.Next() * lp2.Process(lp.Process(v));
    });
}

inline void SawBass(Bus& bus, int64_t start, double gate, double hz, double velocity) {
    Adsr adsr{0.003, 0.12, 0.5, 0.04};
    Envelope env(adsr, gate, kRate);
    Oscillator saw(Oscillator::Shape::Saw, hz, kRate);
    OnePoleLowpass lp(900.0, kRate);
    Decay sweep(0.06, kRate);
    RenderVoice(bus, start, gate, adsr.Tail(), 0.0, [&](double t, double) {
        double s = sweep.Next();
        // The cutoff settles from about 1900 Hz to 500 Hz, and 0.3 s is again five time constants
        // of the sweep.
        if (t < 0.3) lp.SetCutoff(500.0 + 1400.0 * s, kRate);
        // The sine bypasses the lowpass, so the fundamental keeps its weight as the filter closes
        // on the saw.
        double v = 0.7 * lp.Process(saw.Next()) + 0.6 * std::sin(kTwoPi * hz * t);
        return velocity * env.Next() * v;
    });
}

// The brightness is fixed by a steady lowpass, so the pluck comes from the short envelope alone.
inline void PluckArp(Bus& bus, int64_t start, double gate, double hz, double velocity, double pan) {
    Adsr adsr{0.002, 0.06, 0.0, 0.03};
    Envelope env(adsr, gate, kRate);
    Oscillator sq(Oscillator::Shape::Square, hz, kRate);
    OnePoleLowpass lp(3500.0, kRate);
    RenderVoice(bus, start, gate, adsr.Tail(), pan,
                [&](double, double) { return velocity * env.Next() * lp.Process(sq.Next()); });
}

inline void SawPad(Bus& bus, int64_t start, double gate, double hz, double velocity, double pan) {
    Adsr adsr{0.06, 0.5, 0.7, 0.3};
    Envelope env(adsr, gate, kRate);
    // The two saws sit about 7 cents either side of the note, slightly wider than in the lead, for
    // a broader sound under it.
    Oscillator a(Oscillator::Shape::Saw, hz * 1.004, kRate, 0.1);
    Oscillator b(Oscillator::Shape::Saw, hz / 1.004, kRate, 0.6);
    OnePoleLowpass lp(1800.0, kRate);
    RenderVoice(bus, start, gate, adsr.Tail(), pan, [&](double, double) {
        return velocity * env.Next() * lp.Process(0.5 * (a.Next() + b.Next()));
    });
}

// ---- Drums ----------------------------------------------------------------------------------

inline void Kick(Bus& bus, int64_t start, double velocity) {
    double phase = 0.0;
    Decay pitch(0.035, kRate), body(0.12, kRate);
    RenderVoice(bus, start, 0.0, 0.35, 0.0, [&](double t, double) {
        double hz = 45.0 + 110.0 * pitch.Next();
        // The pitch drops from about 155 Hz to 45 Hz, so the phase is summed step by step.
        // Computing sin(2 pi * hz * t) with a changing hz would bend the pitch far more than
        // intended.
        phase += kTwoPi * hz / kRate;
        // A ramp from 0.4 to 0 over the first 4 ms adds the beater's attack, which the low sine,
        // starting at zero, lacks.
        double click = t < 0.004 ? (1.0 - t / 0.004) * 0.4 : 0.0;
        return velocity * (std::sin(phase) * body.Next() + click);
    });
}

// The seed fixes the noise of one hit: different seeds keep repeated hits from sounding identical,
// while the same seed gives the same samples on each build.
inline void Snare(Bus& bus, int64_t start, double velocity, uint32_t seed, double pan = 0.05) {
    Noise noise(seed);
    OnePoleHighpass hp(900.0, kRate);
    Decay rattleEnv(0.07, kRate), bodyEnv(0.05, kRate);
    RenderVoice(bus, start, 0.0, 0.3, pan, [&](double t, double) {
        double rattle = hp.Process(noise.Next()) * rattleEnv.Next();
        double body = std::sin(kTwoPi * 190.0 * t) * bodyEnv.Next();
        return velocity * (0.7 * rattle + 0.5 * body);
    });
}

inline void Clap(Bus& bus, int64_t start, double velocity, uint32_t seed) {
    Noise noise(seed);
    OnePoleHighpass hp(1200.0, kRate);
    OnePoleLowpass lp(5000.0, kRate);
    Decay room(0.08, kRate);
    RenderVoice(bus, start, 0.0, 0.25, -0.1, [&](double t, double) {
        // Three quick bursts, then the room.
        double env = 0.0;
        // Drawn from the onset although it is used only after 22 ms, so by then the room has
        // already decayed to about 0.76, entering at half of that.
        double r = room.Next();
        if (t < 0.06) {
            for (double burst : {0.0, 0.011, 0.022}) {
                // Taking the maximum instead of a sum keeps the envelope at 1 or below. When the
                // second burst starts at 11 ms the first has fallen to about 0.16, so the bursts
                // are heard apart.
                if (t >= burst) env = std::max(env, std::exp(-(t - burst) / 0.006));
            }
        }
        if (t > 0.022) env = std::max(env, 0.5 * r);
        return velocity * env * lp.Process(hp.Process(noise.Next()));
    });
}

inline void HiHat(Bus& bus, int64_t start, double velocity, bool open, uint32_t seed,
                  double pan = 0.3) {
    Noise noise(seed);
    OnePoleHighpass hp1(6000.0, kRate);
    OnePoleHighpass hp2(6000.0, kRate);
    double decay = open ? 0.16 : 0.03;
    Decay env(decay, kRate);
    // Eight time constants bring the noise down to about 0.0003 before it is cut: 1.28 s for an
    // open hat, 0.24 s for a closed one. An open hat is not silenced by the next hit.
    RenderVoice(bus, start, 0.0, decay * 8.0, pan, [&](double, double) {
        return velocity * hp2.Process(hp1.Process(noise.Next())) * env.Next();
    });
}

inline void Crash(Bus& bus, int64_t start, double velocity, uint32_t seed) {
    Noise noise(seed);
    OnePoleHighpass hp(3500.0, kRate);
    Decay env(0.45, kRate);
    RenderVoice(bus, start, 0.0, 2.2, -0.25,
                [&](double, double) { return velocity * hp.Process(noise.Next()) * env.Next(); });
}

// A bell strike with inharmonic partials.
inline void Bell(Bus& bus, int64_t start, double hz, double velocity, double pan) {
    static constexpr double kRatio[5] = {1.0, 2.0, 2.76, 5.4, 8.93};
    static constexpr double kAmp[5] = {1.0, 0.5, 0.35, 0.2, 0.08};
    static constexpr double kDecay[5] = {0.7, 0.4, 0.3, 0.15, 0.08};
    std::vector<Decay> env;
    for (double tau : kDecay)
        env.emplace_back(tau, kRate);
    // The 6.3 s tail is longer than the effect's bus, so there RenderVoice cuts it and the final
    // fade hides the cut.
    RenderVoice(bus, start, 0.0, 0.9 * 7.0, pan, [&](double t, double) {
        double v = 0.0;
        for (int k = 0; k < 5; ++k) {
            double e = env[k].Next();
            // Partials above 19,845 Hz are left out, since those past half the sample rate would
            // fold back as false tones. At C7, about 2093 Hz, the top partial lies near 18,690 Hz
            // and is kept.
            if (hz * kRatio[k] > kRate * 0.45) continue;
            v += kAmp[k] * std::sin(kTwoPi * hz * kRatio[k] * t) * e;
        }
        double attack = std::min(1.0, t / 0.001);
        return velocity * attack * v;
    });
}

// ---- Helpers --------------------------------------------------------------------------------

struct Grid {
    int64_t framesPerBeat;
    // Rounds to the nearest frame because fractions of a beat need not be whole: 0.75 beat at
    // 22,050 frames is 16,537.5 and becomes 16,538.
    int64_t At(double beat) const {
        return static_cast<int64_t>(std::llround(beat * static_cast<double>(framesPerBeat)));
    }
    double Seconds(double beats) const {
        return beats * static_cast<double>(framesPerBeat) / kRate;
    }
};

// Each call consumes one noise value, so the order of calls is part of the finished sound.
inline double Humanize(Noise& noise, double velocity) {
    return velocity * (1.0 + 0.08 * noise.Next());
}

// Applies one gain to both channels, which keeps the stereo balance. Fades have to be done before
// this call, as the peak is measured on the bus as it stands.
inline Sound ToSound(std::string name, const Bus& bus, int channels, bool loops, double peak) {
    Sound sound;
    sound.name = std::move(name);
    sound.sampleRate = kRate;
    sound.channels = channels;
    sound.loops = loops;
    // A silent bus keeps a gain of 1 instead of dividing by zero.
    double gain = bus.Peak() > 0 ? peak / bus.Peak() : 1.0;
    const auto& data = bus.data();
    sound.samples.reserve(static_cast<size_t>(bus.frames()) * channels);
    for (int64_t i = 0; i < bus.frames(); ++i) {
        double l = data[static_cast<size_t>(i) * 2] * gain;
        double r = data[static_cast<size_t>(i) * 2 + 1] * gain;
        if (channels == 1) {
            // Mono is the average of both sides after scaling, so a sound panned off centre can
            // end up below the requested peak.
            sound.samples.push_back(static_cast<float>(0.5 * (l + r)));
        } else {
            sound.samples.push_back(static_cast<float>(l));
            sound.samples.push_back(static_cast<float>(r));
        }
    }
    return sound;
}

// Short fades at the ends so that an effect always starts and finishes on silence.
inline void FadeHead(Bus& bus, double seconds) {
    int64_t n = static_cast<int64_t>(seconds * kRate);
    // The first frame is multiplied by 0 and frame n would be the first at full level; 1 ms gives
    // 44 frames. If n is 0 the loop does not run, so the division is never reached.
    for (int64_t i = 0; i < n && i < bus.frames(); ++i) {
        double g = static_cast<double>(i) / static_cast<double>(n);
        bus.left(i) *= g;
        bus.right(i) *= g;
    }
}

inline void FadeTail(Bus& bus, double seconds) {
    int64_t n = static_cast<int64_t>(seconds * kRate);
    for (int64_t i = 0; i < n && i < bus.frames(); ++i) {
        // Works backwards from the end, so the very last frame gets the factor 0.
        int64_t frame = bus.frames() - 1 - i;
        double g = static_cast<double>(i) / static_cast<double>(n);
        bus.left(frame) *= g;
        bus.right(frame) *= g;
    }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------

inline Sound RenderOrdinary() {
    using namespace detail;
    constexpr int kBars = 16;
    const Grid grid{kRate / 2};  // 120 BPM
    const int64_t frames = grid.framesPerBeat * 4 * kBars;

    // Four phrases of four bars: statement, answer, a lift through the IV and V, and the close
    // whose last bar turns back to the top.
    const Chord C{0, false}, Am{9, true}, F{5, false}, G{7, false}, Dm{2, true}, Em{4, true};
    // One chord per bar, indexed by the bar number, so this list must have at least kBars entries.
    // The melody below should match it in length, as its notes are placed independently.
    const std::vector<Chord> chords = {C, Am, F, G, C, Am, Dm, G, F, G, Em, Am, F, G, C, G};
    const std::vector<std::string> melody = {
        "E5:1 G5:1 C6:2 B5:1 A5:1 G5:2",
        "A5:2 C6:1 A5:1 E5:2 r:2",
        "F5:1 A5:1 C6:2 D6:1 C6:1 A5:2",
        "G5:3 F5:1 E5:2 D5:2",
        "E5:1 G5:1 C6:2 B5:1 A5:1 G5:2",
        "A5:2 C6:1 E6:1 D6:2 C6:2",
        "D6:1 C6:1 A5:2 F5:2 A5:2",
        "G5:4 r:2 G5:1 A5:1",
        "A5:2 A5:1 B5:1 C6:2 A5:2",
        "B5:2 B5:1 C6:1 D6:2 B5:2",
        "G5:2 E5:1 G5:1 B5:2 G5:2",
        "A5:3 G5:1 E5:2 r:2",
        "F5:1 G5:1 A5:1 C6:1 F6:2 E6:1 D6:1",
        "D6:2 B5:1 G5:1 D6:2 C6:1 B5:1",
        "C6:4 G5:2 E5:2",
        "D5:2 G5:1 A5:1 B5:2 D6:2",
    };

    // Separate buses let the echo touch the lead alone and let each part be balanced in the final
    // mix.
    Bus lead(frames, true), keys(frames, true), bass(frames, true), drums(frames, true);
    Noise human(1234);

    for (const MelodyNote& n : ParseMelody(melody)) {
        // Rests are skipped before Humanize, so they use up no noise value.
        if (n.midi < 0) continue;
        // Sounding 85% of the written length separates repeated notes: an eighth of 0.25 s is held
        // for about 0.21 s before its tail.
        double gate = grid.Seconds(n.beats) * 0.85;
        Mallet(lead, grid.At(n.beat), gate, MidiToHz(n.midi), Humanize(human, 0.55), 0.1);
    }
    // Runs after the whole melody has been rendered, because it processes what is already on the
    // bus. The delay is about 0.375 s.
    lead.ApplyEcho(grid.At(0.75), 0.3, 0.35);  // dotted-eighth echo

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chords[bar];
        double b0 = bar * 4.0;
        // Off-beat chords.
        for (int beat = 0; beat < 4; ++beat) {
            for (int tone = 0; tone < 3; ++tone) {
                // Folding each tone into 55 to 66 inverts the chords so that they stay in one
                // register. C major becomes G 55, C 60 and E 64.
                int midi = Place(chord.Tone(tone), 55);
                double pan = -0.35 + 0.1 * tone;
                ElectricPiano(keys, grid.At(b0 + beat + 0.5), grid.Seconds(0.35), MidiToHz(midi),
                              Humanize(human, 0.22), pan);
            }
        }
        // Bass: root, fifth, octave, fifth; the last beat of a phrase walks to the next root.
        int root = Place(chord.root, 36);
        int pattern[4] = {root, root + 7, root + 12, root + 7};
        // The final note is a semitone below the coming root. In the fourth bar G plays 43, 50, 55
        // and then 35, leading to C at 36. The modulo makes the last bar lead back to the first
        // chord.
        if (bar % 4 == 3) pattern[3] = Place(chords[(bar + 1) % kBars].root, 36) - 1;
        for (int beat = 0; beat < 4; ++beat) {
            RoundBass(bass, grid.At(b0 + beat), grid.Seconds(0.8), MidiToHz(pattern[beat]),
                      Humanize(human, 0.5));
        }
        // Drums.
        uint32_t s = static_cast<uint32_t>(bar) * 64u;
        Kick(drums, grid.At(b0), 0.9);
        Kick(drums, grid.At(b0 + 2), 0.85);
        if (bar % 2 == 1) Kick(drums, grid.At(b0 + 2.5), 0.6);
        Snare(drums, grid.At(b0 + 1), 0.55, HashSeed(1, s + 1));
        // The last bar replaces the snare on beat four with four sixteenths rising from 0.3 to
        // 0.6, announcing the return to the top.
        if (bar == kBars - 1) {
            for (int k = 0; k < 4; ++k) {
                Snare(drums, grid.At(b0 + 3 + 0.25 * k), 0.3 + 0.1 * k, HashSeed(2, s + k));
            }
        } else {
            Snare(drums, grid.At(b0 + 3), 0.55, HashSeed(1, s + 3));
        }
        for (int e = 0; e < 8; ++e) {
            bool open = e == 7 && bar % 4 == 3;
            double v = e % 2 == 0 ? 0.22 : 0.14;
            HiHat(drums, grid.At(b0 + 0.5 * e), Humanize(human, v), open, HashSeed(3, s + e));
        }
    }

    Bus master(frames, true);
    // Only the ratios between these gains matter, since ToSound rescales the whole mix to a peak
    // of 0.8.
    lead.MixInto(master, 1.0);
    keys.MixInto(master, 0.8);
    bass.MixInto(master, 0.9);
    drums.MixInto(master, 1.0);
    return ToSound("bgm_ordinary", master, 2, true, 0.8);
}

inline Sound RenderBoost() {
    using namespace detail;
    constexpr int kBars = 16;
    // The multiplication must come first: in integers, 60 / 150 would be 0.
    const Grid grid{kRate * 60 / 150};  // 150 BPM: 17640 frames a beat
    const int64_t frames = grid.framesPerBeat * 4 * kBars;

    const Chord D{2, false}, A{9, false}, Bm{11, true}, G{7, false};
    const std::vector<Chord> chords = {D, A, Bm, G, D, A, G, A, Bm, G, D, A, Bm, G, A, A};
    const std::vector<std::string> melody = {
        "F#5:1 A5:1 D6:1 A5:1 F#6:2 E6:1 D6:1",
        "E6:2 C#6:1 A5:1 E6:2 r:2",
        "D6:1 C#6:1 B5:1 D6:1 F#6:2 D6:2",
        "B5:1 D6:1 G6:2 F#6:1 E6:1 D6:2",
        "F#5:1 A5:1 D6:1 A5:1 F#6:2 A6:2",
        "G6:1 F#6:1 E6:1 C#6:1 A5:2 C#6:2",
        "B5:2 D6:1 G6:1 F#6:2 E6:2",
        "E6:4 r:2 E6:1 F#6:1",
        "F#6:2 D6:1 B5:1 F#6:2 D6:2",
        "G6:2 D6:1 B5:1 G6:2 F#6:1 E6:1",
        "F#6:1 E6:1 D6:1 A5:1 F#5:2 A5:2",
        "C#6:2 E6:2 A6:2 E6:2",
        "D6:1 F#6:1 B6:2 A6:1 F#6:1 D6:2",
        "G6:1 F#6:1 E6:1 D6:1 B5:2 D6:2",
        "C#6:2 E6:1 A6:1 G6:2 E6:2",
        "A6:3 G6:1 F#6:2 E6:2",
    };

    Bus lead(frames, true), arp(frames, true), pad(frames, true), bass(frames, true),
        drums(frames, true);
    Noise human(4321);

    for (const MelodyNote& n : ParseMelody(melody)) {
        if (n.midi < 0) continue;
        double gate = grid.Seconds(n.beats) * 0.8;
        SawLead(lead, grid.At(n.beat), gate, MidiToHz(n.midi), Humanize(human, 0.42), 0.0);
    }
    lead.ApplyEcho(grid.At(0.75), 0.25, 0.3);

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chords[bar];
        double b0 = bar * 4.0;
        // Sixteenth arpeggio up the chord: root, third, fifth, octave.
        for (int k = 0; k < 16; ++k) {
            int step = k % 4;
            int midi = step == 3 ? Place(chord.root, 62) + 12 : Place(chord.Tone(step), 62);
            // Place can put the third or fifth below the root, so such tones are raised an octave
            // to keep the run climbing. For A the fifth comes out as 64, under the root 69, and
            // becomes 76, giving 69, 73, 76, 81.
            if (midi < Place(chord.root, 62)) midi += 12;
            double pan = k % 2 == 0 ? -0.45 : 0.45;
            PluckArp(arp, grid.At(b0 + 0.25 * k), grid.Seconds(0.2), MidiToHz(midi),
                     Humanize(human, 0.2), pan);
        }
        // A sustained pad under it.
        for (int tone = 0; tone < 3; ++tone) {
            // The pad has a fixed velocity and draws no noise, so changing it leaves the loudness
            // of the other parts untouched.
            SawPad(pad, grid.At(b0), grid.Seconds(3.8), MidiToHz(Place(chord.Tone(tone), 57)), 0.12,
                   -0.3 + 0.3 * tone);
        }
        // Pumping octave bass in eighths.
        int root = Place(chord.root, 38);
        for (int e = 0; e < 8; ++e) {
            int midi = e % 2 == 0 ? root : root + 12;
            SawBass(bass, grid.At(b0 + 0.5 * e), grid.Seconds(0.4), MidiToHz(midi),
                    Humanize(human, e % 2 == 0 ? 0.55 : 0.4));
        }
        // Drums: four on the floor, clap and snare on two and four, sixteenth hats.
        uint32_t s = static_cast<uint32_t>(bar) * 64u;
        bool fill = bar % 8 == 7;
        for (int beat = 0; beat < 4; ++beat)
            Kick(drums, grid.At(b0 + beat), 0.9);
        // Crashes fall on bars 1 and 9, each directly after a fill in bar 8 or 16, the latter by
        // way of the loop.
        if (bar % 8 == 0) Crash(drums, grid.At(b0), 0.3, HashSeed(9, s));
        Snare(drums, grid.At(b0 + 1), 0.5, HashSeed(4, s + 1));
        Clap(drums, grid.At(b0 + 1), 0.35, HashSeed(5, s + 1));
        Clap(drums, grid.At(b0 + 3), 0.35, HashSeed(5, s + 3));
        if (fill) {
            for (int k = 0; k < 4; ++k) {
                Snare(drums, grid.At(b0 + 3 + 0.25 * k), 0.3 + 0.12 * k, HashSeed(6, s + k));
            }
        } else {
            Snare(drums, grid.At(b0 + 3), 0.5, HashSeed(4, s + 3));
        }
        for (int k = 0; k < 16; ++k) {
            bool open = k % 4 == 2;
            // The open hats between the beats are loudest, and those on the beat are softest
            // because the kick already marks it.
            double v = open ? 0.16 : (k % 2 == 1 ? 0.14 : 0.08);
            HiHat(drums, grid.At(b0 + 0.25 * k), Humanize(human, v), open, HashSeed(7, s + k),
                  0.35);
        }
    }

    Bus master(frames, true);
    lead.MixInto(master, 1.0);
    arp.MixInto(master, 0.7);
    pad.MixInto(master, 0.6);
    bass.MixInto(master, 0.85);
    drums.MixInto(master, 1.0);
    return ToSound("bgm_boost", master, 2, true, 0.8);
}

inline Sound RenderBilling() {
    using namespace detail;
    // This bus does not wrap, so whatever still rings after 1.4 s is dropped.
    Bus bus(static_cast<int64_t>(1.4 * kRate), false);
    // The drawer: a dull clunk.
    {
        Noise noise(77);
        OnePoleLowpass lp(2000.0, kRate);
        Decay knock(0.015, kRate), thump(0.04, kRate);
        RenderVoice(bus, 0, 0.0, 0.12, 0.0, [&](double t, double) {
            return 0.6 * (lp.Process(noise.Next()) * knock.Next() +
                          std::sin(kTwoPi * 140.0 * t) * thump.Next());
        });
    }
    // "Ka-ching": two bell strikes, the second higher and louder.
    Bell(bus, static_cast<int64_t>(0.05 * kRate), MidiToHz(91), 0.45, -0.1);  // G6
    Bell(bus, static_cast<int64_t>(0.13 * kRate), MidiToHz(96), 0.6, 0.1);    // C7
    // Coins rattling in the tray.
    Noise coins(2024);
    for (int k = 0; k < 10; ++k) {
        // The coins are nominally 40 ms apart. The four draws for time, pitch, loudness and decay
        // are separate statements, which fixes their order; swapping them would give a different
        // rattle.
        double at = 0.15 + 0.04 * k + 0.015 * coins.Next();
        double hz = 5500.0 + 1500.0 * coins.Next();
        double amp = 0.22 + 0.08 * coins.Next();
        double decay = 0.045 + 0.015 * coins.Next();
        RenderVoice(bus, static_cast<int64_t>(at * kRate), 0.0, decay * 8.0, 0.0,
                    [&](double t, double) {
                        return amp * std::sin(kTwoPi * hz * t) * std::exp(-t / decay);
                    });
    }
    FadeHead(bus, 0.001);
    // The bells still ring at roughly 15% of their strength when the bus ends, so stopping without
    // this 30 ms fade would click.
    FadeTail(bus, 0.03);
    return ToSound("sfx_billing", bus, 1, false, 0.75);
}

inline Sound RenderSell() {
    using namespace detail;
    Bus bus(static_cast<int64_t>(0.18 * kRate), false);
    struct Blip {
        double at, length, hz;
    };
    // The second note starts exactly when the first ends and finishes at 0.165 s, leaving 15 ms of
    // silence in the 0.18 s bus.
    for (Blip b : {Blip{0.0, 0.045, MidiToHz(88)}, Blip{0.045, 0.12, MidiToHz(95)}}) {  // E6, B6
        Oscillator sq(Oscillator::Shape::Square, b.hz, kRate);
        OnePoleLowpass lp(5000.0, kRate);
        RenderVoice(bus, static_cast<int64_t>(b.at * kRate), b.length, 0.0, 0.0,
                    [&](double t, double gate) {
                        double attack = std::min(1.0, t / 0.002);
                        // With no tail, the note has to close within its gate, so its last 4 ms
                        // ramp down to zero. This keeps the join between the two notes free of a
                        // click.
                        double release = std::min(1.0, (gate - t) / 0.004);
                        double v = 0.5 * lp.Process(sq.Next()) + 0.5 * std::sin(kTwoPi * b.hz * t);
                        return attack * std::max(0.0, release) * std::exp(-t / 0.06) * v;
                    });
    }
    FadeHead(bus, 0.001);
    FadeTail(bus, 0.005);
    return ToSound("sfx_sell", bus, 1, false, 0.7);
}

}  // namespace soundgen
