/*
 * Generates the sound files deterministically: a 16-bit mono WAV effect for every number 0 to 255
 * under sfx, and a fixed list of short MIDI tunes under mfx. Each effect number is mapped to a
 * voice by VoiceOf, synthesised by Effect with a pitch taken from the number, and wrapped by Wav.
 * Each tune comes from Tune as a single-track format-0 file. All noise comes from Hash and Hash01,
 * so every run writes the same bytes.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Noise.h"

namespace gfxgen {

namespace {

// Shared by synthesis and the WAV header: 0.35 s of sound is 7717 samples.
constexpr int kRate = 22050;

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) throw std::runtime_error("cannot write " + path.string());
}

// Both write the low `bytes` bytes of v, Le least significant first, Be most significant first.
void Le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Be(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/// 16-bit mono PCM WAV.
std::vector<uint8_t> Wav(const std::vector<double>& samples) {
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // Two bytes per sample; the RIFF size is this plus the 36 bytes of WAVE tag, fmt chunk and
    // data header.
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    Le(out, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    Le(out, 16, 4);
    Le(out, 1, 2);  // PCM
    Le(out, 1, 2);  // mono
    Le(out, kRate, 4);
    // Byte rate is rate × 2 for one 16-bit channel, then block align 2 and 16 bits per sample.
    Le(out, kRate * 2, 4);
    Le(out, 2, 2);
    Le(out, 16, 2);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    Le(out, data, 4);
    // Clamped to ±1 and scaled to ±30000, leaving headroom under the 16-bit limit; the
    // int16-to-uint16 cast keeps the bit pattern, so -1.0 is written as 0x8AD0.
    for (double s : samples) Le(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 30000))), 2);
    return out;
}

enum class Voice { Click, Chime, Hit, Step, Door, Magic, Coin, Fanfare, Thud, Whoosh };

/// One synthesised effect: a voice chosen by the sound's role, pitched by its number.
std::vector<double> Effect(Voice voice, int n) {
    // Voices not listed last 0.35 s.
    double seconds = voice == Voice::Click     ? 0.06
                     : voice == Voice::Fanfare ? 1.2
                     : voice == Voice::Magic   ? 0.9
                     : voice == Voice::Door    ? 0.6
                     : voice == Voice::Chime   ? 0.7
                                               : 0.35;
    size_t count = static_cast<size_t>(seconds * kRate);
    std::vector<double> s(count);
    // n mod 12 picks a semitone above 220 Hz, so numbers 12 apart share a pitch: n = 7 gives 220 ×
    // 2^(7/12) ≈ 329.6 Hz.
    double base = 220.0 * std::pow(2.0, (n % 12) / 12.0);
    // One-pole low-pass state carried from sample to sample by the noisy voices; a larger
    // coefficient lets more raw noise through.
    double lowpass = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate, k = double(i) / count;
        // Only Chime uses this envelope: it decays to e^-4 ≈ 1.8% by the end and ramps in over the
        // first 2.5 ms, where t × 400 reaches 1.
        double env = std::exp(-4.0 * k) * std::min(1.0, t * 400);
        // Noise in [-1, 1) keyed by sample index and effect number, so each effect has its own
        // fixed noise.
        double noise = Hash01(static_cast<uint32_t>(i), static_cast<uint32_t>(n), 10) * 2 - 1;
        double v = 0;
        switch (voice) {
        case Voice::Click: v = noise * std::exp(-60 * t) + std::sin(2 * M_PI * 1800 * t) * std::exp(-80 * t); break;
        case Voice::Chime:
            // Partials at 2, 5.04 and 8.1 times the base, each at half the weight of the one
            // before.
            v = (std::sin(2 * M_PI * base * 2 * t) + 0.5 * std::sin(2 * M_PI * base * 5.04 * t) + 0.25 * std::sin(2 * M_PI * base * 8.1 * t)) * 0.5 * env;
            break;
        case Voice::Hit:
            lowpass += (noise - lowpass) * 0.3;
            // Filtered noise over a tone sliding from 90 Hz down to 50 Hz.
            v = (lowpass * 1.4 + std::sin(2 * M_PI * (90 - 40 * k) * t)) * std::exp(-9 * k) * 0.8;
            break;
        case Voice::Step:
            lowpass += (noise - lowpass) * 0.08;
            v = lowpass * 3 * std::exp(-14 * k);
            break;
        case Voice::Door: {
            // A tone wobbling around 140 Hz, squared into a 0.5 / -0.1 pulse for the first 70% of
            // the sound, then a noise burst from 75% on.
            double creak = std::sin(2 * M_PI * (140 + 40 * std::sin(t * 19)) * t) > 0.6 ? 0.5 : -0.1;
            v = creak * 0.4 * (k < 0.7 ? 1 : 0) + (k > 0.75 ? noise * std::exp(-30 * (k - 0.75)) : 0);
            break;
        }
        case Voice::Magic: {
            double f = base * (1 + 1.5 * k) * (1 + 0.02 * std::sin(2 * M_PI * 7 * t));
            v = (std::sin(2 * M_PI * f * t) * 0.6 + noise * 0.15 * (1 - k)) * std::sin(M_PI * k);
            break;
        }
        case Voice::Coin: {
            // A square wave that jumps from 988 Hz to 1319 Hz after the first quarter.
            double f = k < 0.25 ? 988 : 1319;
            v = (std::sin(2 * M_PI * f * t) > 0 ? 0.4 : -0.4) * std::exp(-5 * k);
            break;
        }
        case Voice::Fanfare: {
            static const double kNotes[4] = {1.0, 1.26, 1.5, 2.0};
            // Four notes at ratios 1, 1.26, 1.5 and 2 over 330 Hz, each a fifth of the length; the
            // last holds from k = 0.6 to the end and decays.
            int step = std::min(3, static_cast<int>(k * 5));
            double f = 330 * kNotes[step];
            v = (std::sin(2 * M_PI * f * t) + 0.3 * std::sin(2 * M_PI * f * 2 * t)) * 0.5 * (step == 3 ? std::exp(-3 * (k - 0.6)) : 1);
            break;
        }
        case Voice::Thud:
            lowpass += (noise - lowpass) * 0.05;
            v = (std::sin(2 * M_PI * 60 * t) + lowpass * 2) * std::exp(-10 * k);
            break;
        case Voice::Whoosh:
            // The filter opens from 0.02 to 0.22 across the sound, brightening the noise under a
            // half-sine swell.
            lowpass += (noise - lowpass) * (0.02 + 0.2 * k);
            v = lowpass * 2.5 * std::sin(M_PI * k);
            break;
        }
        s[i] = v * 0.8;
    }
    return s;
}

// Fixed mapping from effect number to voice; the default sends 31 to 63 to Magic, other multiples
// of 3 to Step, and the rest to Click, so 42 is Magic, 66 Step and 100 Click.
Voice VoiceOf(int n) {
    switch (n) {
    case 3:
    case 6:
    case 7: return Voice::Thud;
    case 4:
    case 13:
    case 20:
    case 21: return Voice::Click;
    case 5:
    case 9:
    case 14:
    case 17:
    case 18:
    case 29:
    case 57:
    case 76: return Voice::Chime;
    case 8: return Voice::Click;
    case 10:
    case 15:
    case 40: return Voice::Hit;
    case 16: return Voice::Thud;
    case 23:
    case 24: return Voice::Door;
    case 27:
    case 77: return Voice::Coin;
    case 38:
    case 53: return Voice::Whoosh;
    case 39: return Voice::Fanfare;
    default: return n >= 31 && n <= 63 ? Voice::Magic : n % 3 == 0 ? Voice::Step : Voice::Click;
    }
}

/// A small standard MIDI file (format 0): a melody over a bass line, from a deterministic walk
/// through a pentatonic scale.
std::vector<uint8_t> Tune(int seed, int tempoBpm, int melodyProgram, int bassProgram) {
    std::vector<uint8_t> track;
    // MIDI variable-length number: 7 bits per byte, most significant group first, top bit set on
    // all but the last; 48 is 0x30, 200 is 0x81 0x48.
    auto delta = [&](uint32_t ticks) {
        uint8_t buf[4];
        int n = 0;
        buf[n++] = ticks & 0x7F;
        while (ticks >>= 7) buf[n++] = static_cast<uint8_t>((ticks & 0x7F) | 0x80);
        while (n) track.push_back(buf[--n]);
    };
    delta(0);
    // Tempo meta event: microseconds per quarter note in 3 bytes, so 120 bpm gives 500000.
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    Be(track, 60000000 / tempoBpm, 3);
    delta(0);
    // The melody takes channel 0 and the bass channel 1.
    track.insert(track.end(), {0xC0, static_cast<uint8_t>(melodyProgram)});
    delta(0);
    track.insert(track.end(), {0xC1, static_cast<uint8_t>(bassProgram)});
    static const int kScale[5] = {0, 2, 4, 7, 9};
    static const int kChords[4] = {0, -3, 5, 7};  // I - vi - IV - V roots in semitones
    // The melody walks pentatonic degrees; note = 60 + 12 × (degree / 5) + scale step, so the
    // start degree 5 gives 72 and the top degree 12 gives 88.
    int degree = 5;
    const int bars = 16, ticksPerBeat = 96;
    for (int bar = 0; bar < bars; ++bar) {
        // The bass root moves through the four chord offsets from note 45, one per bar.
        int root = 45 + kChords[bar % 4];
        for (int beat = 0; beat < 4; ++beat) {
            // Bass on every beat, melody in eighth notes.
            delta(0);
            // The bass note starts with the beat and is released after the two melody eighths, 96
            // ticks later.
            track.insert(track.end(), {0x91, static_cast<uint8_t>(root), 70});
            for (int half = 0; half < 2; ++half) {
                // Each eighth moves the degree by -2 to +2, clamped to 0..12.
                degree += static_cast<int>(Hash(bar * 8 + beat * 2 + half, seed) % 5) - 2;
                degree = std::clamp(degree, 0, 12);
                int note = 60 + 12 * (degree / 5) + kScale[degree % 5];
                // About one eighth in seven is a rest, sent as a note-on with velocity 0.
                bool rest = Hash(bar, beat * 2 + half, seed + 1) % 7 == 0;
                delta(0);
                track.insert(track.end(), {0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(rest ? 0 : 84)});
                // Each melody note lasts half a beat: 48 of the 96 ticks.
                delta(ticksPerBeat / 2);
                track.insert(track.end(), {0x80, static_cast<uint8_t>(note), 0});
            }
            delta(0);
            track.insert(track.end(), {0x81, static_cast<uint8_t>(root), 0});
        }
    }
    delta(0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    // Header chunk: length 6, format 0, one track, 96 ticks per quarter note. The track is built
    // first because its chunk length is written before it.
    std::vector<uint8_t> out{'M', 'T', 'h', 'd'};
    Be(out, 6, 4);
    Be(out, 0, 2);
    Be(out, 1, 2);
    Be(out, ticksPerBeat, 2);
    for (char c : std::string("MTrk")) out.push_back(static_cast<uint8_t>(c));
    Be(out, static_cast<uint32_t>(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

}  // namespace

void WriteSounds(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::path sfx = fs::path(dir) / "sfx", mfx = fs::path(dir) / "mfx";
    // Missing directories are created; files already present are overwritten.
    fs::create_directories(sfx);
    fs::create_directories(mfx);
    // Every number a server may name in its 8-bit sound field plays something.
    for (int n = 0; n <= 255; ++n) {
        char name[16];
        // Zero-padded to three digits, so 7 becomes sfx007.wav.
        std::snprintf(name, sizeof name, "sfx%03d.wav", n);
        WriteFile(sfx / name, Wav(Effect(VoiceOf(n), n)));
    }
    struct TuneDef {
        const char* Name;
        int Seed, Tempo, Melody, Bass;
    };
    // Each tune has its own seed, tempo, and melody and bass program numbers.
    static const TuneDef kTunes[] = {
        {"mfx041.mid", 41, 88, 48, 32},    // title theme: strings over acoustic bass
        {"mfx001.mid", 1, 110, 73, 32},    // town: flute
        {"mfx002.mid", 2, 96, 46, 33},     // fields: harp
        {"mfx003.mid", 3, 132, 56, 38},    // battle: trumpet
        {"mfx004.mid", 4, 72, 19, 43},     // dungeon: organ
        {"mfx005.mid", 5, 100, 24, 32},    // travel: nylon guitar
        {"jbox005.mid", 105, 120, 0, 33},  // jukebox: piano
        {"oth001.mid", 201, 90, 11, 32},   // other: vibraphone
    };
    for (const TuneDef& t : kTunes) WriteFile(mfx / t.Name, Tune(t.Seed, t.Tempo, t.Melody, t.Bass));
}

}  // namespace gfxgen
