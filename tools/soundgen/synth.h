// A small synthesiser for the game's sounds: oscillators with frequency glides, filtered noise,
// envelopes, all mixed into a mono signal at 44.1 kHz. Noise comes from a seeded generator, so
// every build writes the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace va::soundgen {

constexpr int kRate = 44100;

enum class Wave { sine, triangle, saw, square };

// Attack to full level, then exponential decay with the given time constant (seconds).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
};

class Signal {
public:
    explicit Signal(float seconds);

    // A tone from start for length seconds, gliding exponentially from one frequency to the
    // other; vibrato (depth as a frequency ratio) wobbles it at vibratoHz.
    void tone(float start, float length, Wave wave, float fromHz, float toHz, float amplitude,
              Envelope envelope, float vibratoHz = 0.0f, float vibratoDepth = 0.0f);
    // White noise through a one-pole low-pass whose cut-off glides from one value to the other;
    // highPass subtracts the filtered part instead, keeping the hiss above the cut-off.
    void noise(float start, float length, float fromHz, float toHz, float amplitude,
               Envelope envelope, uint32_t seed, bool highPass = false);
    // Multiplies by 1 - depth/2 + depth/2 * sin(2 pi hz t): tremolo and buzz.
    void modulate(float hz, float depth);
    void lowPass(float hz);
    // Scales the loudest sample to peak and fades the last few milliseconds out, so no sound
    // ends in a click.
    void finish(float peak);

    const std::vector<float>& samples() const { return m_samples; }

private:
    std::vector<float> m_samples;
};

}  // namespace va::soundgen
