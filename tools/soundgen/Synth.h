#pragma once
// Small synthesis kit for the sound generator: oscillators, envelopes, noise and stereo buses.
//
// Everything is deterministic: noise comes from our own xorshift generator, not from the
// standard library's distributions (whose output differs between implementations), so the
// same build writes the same files bit for bit.
//
// A Bus can be circular: writes past its end wrap to the start, so a note that rings over the
// end of a looping tune sounds at its beginning, exactly as when the tune plays on. That is
// what makes the loop seam continuous.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

inline double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// xorshift32; never zero-seeded.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed == 0 ? 0x9E3779B9u : seed) {}
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<double>(_state) / 2147483648.0 - 1.0;  // [-1, 1)
    }

private:
    uint32_t _state;
};

inline uint32_t HashSeed(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x85EBCA6Bu ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h == 0 ? 1u : h;
}

// Band-limited step correction for the saw and square oscillators (polynomial BLEP).
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator {
public:
    enum class Shape { Sine, Triangle, Saw, Square };
    Oscillator(Shape shape, double hz, double sampleRate, double phase = 0.0)
        : _shape(shape), _dt(hz / sampleRate), _phase(phase) {}
    void SetFrequency(double hz, double sampleRate) { _dt = hz / sampleRate; }
    double Next() {
        double t = _phase;
        double v = 0.0;
        switch (_shape) {
            case Shape::Sine:
                v = std::sin(kTwoPi * t);
                break;
            case Shape::Triangle:
                v = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
                break;
            case Shape::Saw:
                v = 2.0 * t - 1.0 - PolyBlep(t, _dt);
                break;
            case Shape::Square: {
                v = t < 0.5 ? 1.0 : -1.0;
                v += PolyBlep(t, _dt);
                v -= PolyBlep(std::fmod(t + 0.5, 1.0), _dt);
                break;
            }
        }
        _phase += _dt;
        if (_phase >= 1.0) _phase -= 1.0;
        return v;
    }

private:
    Shape _shape;
    double _dt;
    double _phase;
};

class OnePoleLowpass {
public:
    OnePoleLowpass(double cutoffHz, double sampleRate) { SetCutoff(cutoffHz, sampleRate); }
    void SetCutoff(double cutoffHz, double sampleRate) {
        _a = 1.0 - std::exp(-kTwoPi * std::min(cutoffHz, sampleRate * 0.45) / sampleRate);
    }
    double Process(double x) {
        _y += _a * (x - _y);
        return _y;
    }

private:
    double _a = 1.0;
    double _y = 0.0;
};

class OnePoleHighpass {
public:
    OnePoleHighpass(double cutoffHz, double sampleRate) : _lp(cutoffHz, sampleRate) {}
    double Process(double x) { return x - _lp.Process(x); }

private:
    OnePoleLowpass _lp;
};

// Attack, decay to a sustain level while the gate is held, exponential release after it.
struct Adsr {
    double attack = 0.005;
    double decay = 0.2;
    double sustain = 0.6;
    double release = 0.1;

    double At(double t, double gate) const {
        double held;
        if (t < attack) {
            held = t / attack;
        } else {
            held = sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
        }
        if (t <= gate) return held;
        double atGate = gate < attack
                            ? gate / attack
                            : sustain + (1.0 - sustain) * std::exp(-(gate - attack) / decay);
        return atGate * std::exp(-(t - gate) / release);
    }
    // Time after the gate at which the release has fallen below -80 dB.
    double Tail() const { return release * 9.2; }
};

// exp(-t / tau), advanced one sample per call: far cheaper than calling exp every sample.
class Decay {
public:
    Decay(double tau, double sampleRate) : _k(std::exp(-1.0 / (tau * sampleRate))) {}
    double Next() {
        double v = _v;
        _v *= _k;
        return v;
    }

private:
    double _k;
    double _v = 1.0;
};

// An Adsr run sample by sample for one note with the given gate (held length, seconds).
class Envelope {
public:
    Envelope(const Adsr& adsr, double gate, double sampleRate)
        : _adsr(adsr),
          _gate(gate),
          _rate(sampleRate),
          _kd(std::exp(-1.0 / (adsr.decay * sampleRate))),
          _kr(std::exp(-1.0 / (adsr.release * sampleRate))) {}
    double Next() {
        double t = static_cast<double>(_i++) / _rate;
        if (t <= _gate) {
            if (t < _adsr.attack) {
                _level = t / _adsr.attack;
            } else {
                _level = _adsr.sustain + (1.0 - _adsr.sustain) * _d;
                _d *= _kd;
            }
        } else {
            _level *= _kr;
        }
        return _level;
    }

private:
    Adsr _adsr;
    double _gate;
    double _rate;
    double _kd;
    double _kr;
    double _d = 1.0;
    double _level = 0.0;
    long long _i = 0;
};

// A stereo buffer of frames; circular when it holds a loop.
class Bus {
public:
    Bus(int64_t frames, bool circular)
        : _frames(frames), _circular(circular), _data(static_cast<size_t>(frames) * 2, 0.0) {}

    int64_t frames() const { return _frames; }
    bool circular() const { return _circular; }

    void Add(int64_t frame, double left, double right) {
        if (_circular) {
            frame %= _frames;
            if (frame < 0) frame += _frames;
        } else if (frame < 0 || frame >= _frames) {
            return;
        }
        _data[static_cast<size_t>(frame) * 2] += left;
        _data[static_cast<size_t>(frame) * 2 + 1] += right;
    }
    // Constant-power pan gains for pan -1 (left) .. 0 (centre) .. 1 (right); unity at centre.
    static void PanGains(double pan, double* left, double* right) {
        double angle = (pan + 1.0) * kPi / 4.0;
        *left = std::cos(angle) * kSqrt2;
        *right = std::sin(angle) * kSqrt2;
    }
    double& left(int64_t frame) { return _data[static_cast<size_t>(frame) * 2]; }
    double& right(int64_t frame) { return _data[static_cast<size_t>(frame) * 2 + 1]; }

    void MixInto(Bus& target, double gain) const {
        for (int64_t i = 0; i < _frames && i < target._frames; ++i) {
            target._data[static_cast<size_t>(i) * 2] += gain * _data[static_cast<size_t>(i) * 2];
            target._data[static_cast<size_t>(i) * 2 + 1] +=
                gain * _data[static_cast<size_t>(i) * 2 + 1];
        }
    }

    // Ping-pong echo. On a circular bus the delay line runs over the loop twice and keeps the
    // second pass, so the echoes of the last bars fall into the first ones.
    void ApplyEcho(int64_t delayFrames, double feedback, double wet) {
        if (delayFrames <= 0 || delayFrames >= _frames) return;
        std::vector<double> dry = _data;
        std::vector<double> lineL(static_cast<size_t>(delayFrames), 0.0);
        std::vector<double> lineR(static_cast<size_t>(delayFrames), 0.0);
        size_t cursor = 0;
        int passes = _circular ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            for (int64_t i = 0; i < _frames; ++i) {
                double inL = dry[static_cast<size_t>(i) * 2];
                double inR = dry[static_cast<size_t>(i) * 2 + 1];
                double outL = lineL[cursor];
                double outR = lineR[cursor];
                // Cross-feed: the left input echoes on the right and back.
                lineL[cursor] = inR * 0.5 + inL * 0.2 + outR * feedback;
                lineR[cursor] = inL * 0.5 + inR * 0.2 + outL * feedback;
                cursor = (cursor + 1) % lineL.size();
                if (pass == passes - 1) {
                    _data[static_cast<size_t>(i) * 2] = inL + wet * outL;
                    _data[static_cast<size_t>(i) * 2 + 1] = inR + wet * outR;
                }
            }
        }
    }

    double Peak() const {
        double peak = 0.0;
        for (double v : _data)
            peak = std::max(peak, std::fabs(v));
        return peak;
    }
    void Scale(double gain) {
        for (double& v : _data)
            v *= gain;
    }
    const std::vector<double>& data() const { return _data; }

private:
    static constexpr double kSqrt2 = 1.41421356237309504880;
    int64_t _frames;
    bool _circular;
    std::vector<double> _data;
};

}  // namespace soundgen
