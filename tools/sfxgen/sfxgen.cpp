// sfxgen: synthesises the game's sound bank and its music loop.
//
// Usage: sfxgen OUTDIR
//   writes OUTDIR/<clip>.wav for single clips, OUTDIR/<list>_<n>.wav (n from 0) for clip lists,
//   OUTDIR/music.wav and the manifest OUTDIR/sounds.json that maps every clip name to its files.
//
// Everything is made from oscillators, filtered noise, envelopes and a small reverb, so the sounds
// need no recorded samples and can be regenerated at will. Every random draw comes from a generator
// seeded with the clip's name: running the tool twice gives byte-identical files.
//
// Index:
//   1. Basics: random numbers, oscillators, filters, envelopes, mixing, reverb.
//   2. Voices shared by several clips (bell, mallet, brass, noise burst).
//   3. The clips, one function each.
//   4. The music loop (bass, chords, melody, light percussion), rendered on a circular buffer so the
//      end runs straight into the start.
//   5. Finishing (trim, fades, level), checks, WAV and manifest output.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Buf = std::vector<double>;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kRate = 44100;       // sound effects
constexpr int kMusicRate = 22050;  // the music loop: half the rate keeps the file small
constexpr double kClipPeak = 0.7079;   // -3 dBFS
constexpr double kMusicPeak = 0.5012;  // -6 dBFS: the music sits under the effects
constexpr double kFadeSec = 0.005;
constexpr double kMinClipSec = 0.1;
constexpr double kMaxClipSec = 1.5;
constexpr double kMaxLongClipSec = 3.0;
constexpr double kClipCeiling = 0.95;

// ---------------------------------------------------------------------------------------------
// 1. Basics

// splitmix64: small, fast and identical on every platform (unlike the standard distributions).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double bipolar() { return range(-1.0, 1.0); }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// FNV-1a of the clip name, so every clip has its own fixed seed.
std::uint64_t seedFor(std::string_view name, int variant = 0) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h + static_cast<std::uint64_t>(variant) * 0x9E3779B97F4A7C15ull;
}

double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double smooth01(double x) {
  x = clamp01(x);
  return x * x * (3.0 - 2.0 * x);
}
// Exponential glide from f0 to f1 as x goes 0..1 (pitch moves evenly in octaves).
double glide(double f0, double f1, double x) { return f0 * std::pow(f1 / f0, clamp01(x)); }

// Phase accumulator in cycles [0, 1); frequency may change every sample.
struct Phase {
  double value = 0.0;
  double advance(double hz, int rate) {
    const double p = value;
    value += hz / rate;
    value -= std::floor(value);
    return p;
  }
};

double sineAt(double p) { return std::sin(kTwoPi * p); }
double triAt(double p) { return 4.0 * std::abs(p - std::floor(p + 0.5)) - 1.0; }

// Band-limited step correction for the saw and square below.
double polyBlep(double t, double dt) {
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
double sawAt(double p, double dt) { return 2.0 * p - 1.0 - polyBlep(p, dt); }
double squareAt(double p, double dt) {
  double v = p < 0.5 ? 1.0 : -1.0;
  v += polyBlep(p, dt);
  v -= polyBlep(std::fmod(p + 0.5, 1.0), dt);
  return v;
}

// State-variable filter (trapezoidal form): stays stable while its cutoff sweeps.
struct Svf {
  struct Out {
    double low, band, high;
  };
  double ic1 = 0.0, ic2 = 0.0;
  Out run(double x, double cutoff, double q, int rate) {
    cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
    const double g = std::tan(kPi * cutoff / rate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
  }
};

struct OnePoleLow {
  double y = 0.0;
  double run(double x, double cutoff, int rate) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
    y += a * (x - y);
    return y;
  }
};

// Quick smooth attack, then exponential decay with time constant tau.
double attackDecay(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  if (t < attack) return smooth01(t / attack);
  return std::exp(-(t - attack) / tau);
}
// Rise over `attack`, hold, fall over `release` so that it reaches 0 at `length`.
double attackRelease(double t, double attack, double release, double length) {
  if (t < 0.0 || t >= length) return 0.0;
  double e = attack > 0.0 ? smooth01(t / attack) : 1.0;
  if (t > length - release) e *= smooth01((length - t) / release);
  return e;
}

int samplesFor(double sec, int rate) { return static_cast<int>(std::lround(sec * rate)); }

// Renders `sec` seconds of f(t). The last 8 ms always fade out, so a voice whose envelope has not
// quite died away by then stops without a click.
Buf synth(double sec, int rate, const std::function<double(double)>& f) {
  Buf out(static_cast<std::size_t>(samplesFor(sec, rate)));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(static_cast<double>(i) / rate);
  const std::size_t fade = std::min(out.size() / 4, static_cast<std::size_t>(samplesFor(0.008, rate)));
  for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= smooth01(static_cast<double>(i) / fade);
  return out;
}
Buf synth(double sec, const std::function<double(double)>& f) { return synth(sec, kRate, f); }

// Adds src into dst from atSec on, growing dst when needed.
void mixAt(Buf& dst, const Buf& src, double atSec, double gain, int rate = kRate) {
  const std::size_t start = static_cast<std::size_t>(samplesFor(atSec, rate));
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0);
  for (std::size_t i = 0; i < src.size(); ++i) dst[start + i] += gain * src[i];
}

// Adds src into a loop buffer; whatever runs past the end continues at the start.
void mixWrap(Buf& loop, const Buf& src, std::size_t start, double gain) {
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < src.size(); ++i) loop[(start + i) % n] += gain * src[i];
}

void pad(Buf& b, double sec, int rate = kRate) {
  b.resize(b.size() + static_cast<std::size_t>(samplesFor(sec, rate)), 0.0);
}

// Small mono reverb: four damped feedback combs in parallel, then two allpasses. The output has
// the length of the input (pad the input to leave room for the tail).
Buf reverb(const Buf& dry, int rate, double rt60, double damping, double wet) {
  static constexpr std::array<double, 4> kCombMs{29.7, 37.1, 41.1, 43.7};
  static constexpr std::array<double, 2> kAllpassMs{5.0, 1.7};
  Buf wetSum(dry.size(), 0.0);
  for (double ms : kCombMs) {
    const std::size_t d = static_cast<std::size_t>(std::lround(ms * 0.001 * rate));
    const double fb = std::pow(10.0, -3.0 * (ms * 0.001) / rt60);
    Buf line(d, 0.0);
    double lp = 0.0;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < dry.size(); ++i) {
      const double y = line[pos];
      lp = y * (1.0 - damping) + lp * damping;
      line[pos] = dry[i] + lp * fb;
      pos = (pos + 1) % d;
      wetSum[i] += y * 0.25;
    }
  }
  for (double ms : kAllpassMs) {
    const std::size_t d = static_cast<std::size_t>(std::lround(ms * 0.001 * rate));
    Buf line(d, 0.0);
    std::size_t pos = 0;
    for (double& s : wetSum) {
      const double buffered = line[pos];
      const double v = s + buffered * 0.5;
      line[pos] = v;
      s = buffered - v * 0.5;
      pos = (pos + 1) % d;
    }
  }
  Buf out(dry.size());
  for (std::size_t i = 0; i < dry.size(); ++i) out[i] = dry[i] + wet * wetSum[i];
  return out;
}

// Reverb with room for its tail.
Buf withReverb(Buf b, double tailSec, double rt60, double damping, double wet) {
  pad(b, tailSec);
  return reverb(b, kRate, rt60, damping, wet);
}

// Feedback echo: taps copies, each `feedback` quieter and `delaySec` later.
Buf withEcho(Buf b, double delaySec, double feedback, int taps) {
  const std::size_t d = static_cast<std::size_t>(samplesFor(delaySec, kRate));
  const Buf dry = b;
  b.resize(dry.size() + d * static_cast<std::size_t>(taps), 0.0);
  double g = 1.0;
  for (int k = 1; k <= taps; ++k) {
    g *= feedback;
    const std::size_t off = d * static_cast<std::size_t>(k);
    for (std::size_t i = 0; i < dry.size(); ++i) b[off + i] += g * dry[i];
  }
  return b;
}

// ---------------------------------------------------------------------------------------------
// 2. Shared voices

// FM bell: a carrier phase-modulated by a partial at `ratio`; the modulation fades faster than
// the tone, so the strike is bright and the ring is pure.
Buf bell(double hz, double sec, double brightness, double ratio, double tau, int rate = kRate) {
  Phase carrier, modulator, overtone;
  return synth(sec, rate, [=](double t) mutable {
    const double index = brightness * std::exp(-t / (tau * 0.35));
    const double m = sineAt(modulator.advance(hz * ratio, rate));
    const double c = std::sin(kTwoPi * carrier.advance(hz, rate) + index * m);
    const double o = 0.18 * sineAt(overtone.advance(hz * 2.0, rate)) * std::exp(-t / (tau * 0.5));
    return (c + o) * attackDecay(t, 0.002, tau) * attackRelease(t, 0.0, 0.01, sec);
  });
}

// Wooden mallet: sine body plus a quickly dying fourth partial and a tiny click.
Buf mallet(double hz, double sec, double tau, int rate = kRate) {
  Phase body, partial, knock;
  return synth(sec, rate, [=](double t) mutable {
    const double b = sineAt(body.advance(hz, rate));
    const double p = 0.35 * sineAt(partial.advance(hz * 3.98, rate)) * std::exp(-t / 0.03);
    const double k = 0.25 * sineAt(knock.advance(hz * 9.2, rate)) * std::exp(-t / 0.006);
    return (b + p + k) * attackDecay(t, 0.0015, tau) * attackRelease(t, 0.0, 0.02, sec);
  });
}

// Soft brass: two slightly detuned saws through a low-pass whose cutoff follows the envelope.
Buf brass(double hz, double sec, double brightness, double vibrato, int rate = kRate) {
  Phase a, b, lfo;
  Svf filter;
  return synth(sec, rate, [=](double t) mutable {
    const double env = attackRelease(t, 0.03, 0.08, sec) * (0.8 + 0.2 * std::exp(-t / 0.15));
    const double vib = 1.0 + vibrato * smooth01((t - 0.15) / 0.2) * sineAt(lfo.advance(5.5, rate));
    const double f1 = hz * vib, f2 = hz * vib * 1.004;
    const double s = 0.5 * (sawAt(a.advance(f1, rate), f1 / rate) + sawAt(b.advance(f2, rate), f2 / rate));
    const double cutoff = hz * (1.2 + brightness * env);
    return filter.run(s, cutoff, 0.9, rate).low * env;
  });
}

// Band-passed noise burst.
Buf noiseBurst(std::uint64_t seed, double sec, double cutoff, double q, double attack, double tau) {
  Rng rng(seed);
  Svf filter;
  return synth(sec, [=](double t) mutable {
    return filter.run(rng.bipolar(), cutoff, q, kRate).band * attackDecay(t, attack, tau);
  });
}

// ---------------------------------------------------------------------------------------------
// 3. The clips

// A short bright tick for every button.
Buf click() {
  Phase p;
  Buf tone = synth(0.06, [=](double t) mutable {
    return sineAt(p.advance(glide(2400.0, 1500.0, t / 0.03), kRate)) * attackDecay(t, 0.0005, 0.011);
  });
  mixAt(tone, noiseBurst(seedFor("click"), 0.02, 5000.0, 1.0, 0.0002, 0.002), 0.0, 0.6);
  return tone;
}

// Air whoosh: 0 rises (a panel opens, a ball is fired), 1 falls (a panel closes).
Buf swish(int variant) {
  Rng rng(seedFor("swish", variant));
  Svf body, air;
  const bool rising = variant == 0;
  const double sec = rising ? 0.32 : 0.28;
  return synth(sec, [=](double t) mutable {
    const double x = t / sec;
    const double shaped = rising ? std::pow(x, 1.4) : std::pow(x, 0.7);
    const double env = std::pow(std::sin(kPi * shaped), 2.0);
    const double fc = rising ? glide(450.0, 4200.0, x) : glide(3800.0, 420.0, x);
    const double n = rng.bipolar();
    return (body.run(n, fc, 2.2, kRate).band + 0.35 * air.run(n, fc * 2.2, 0.8, kRate).band) * env;
  });
}

// A ball swallowed by a black hole: a swirling downward glide ending in a low gulp.
Buf blackHole() {
  Rng rng(seedFor("black_hole"));
  Phase tone, wobble, swirl, gulp;
  Svf noiseFilter;
  const double sec = 1.0;
  Buf b = synth(sec, [=](double t) mutable {
    const double x = t / sec;
    const double hz = glide(820.0, 55.0, std::pow(x, 0.8));
    const double wob = std::sin(kTwoPi * wobble.advance(glide(16.0, 5.0, x), kRate));
    const double s = std::sin(kTwoPi * tone.advance(hz, kRate) + 1.6 * wob);
    const double env = smooth01(t / 0.05) * std::pow(1.0 - x, 1.3);
    const double sw = 0.5 + 0.5 * sineAt(swirl.advance(glide(9.0, 3.0, x), kRate));
    const double n = noiseFilter.run(rng.bipolar(), glide(2600.0, 160.0, x) * (0.7 + 0.6 * sw), 4.0, kRate).band;
    const double g = t > 0.62 ? sineAt(gulp.advance(glide(150.0, 38.0, (t - 0.62) / 0.3), kRate)) *
                                    attackDecay(t - 0.62, 0.01, 0.09)
                              : 0.0;
    return 0.55 * s * env + 0.6 * n * env + 0.7 * g;
  });
  return withReverb(std::move(b), 0.35, 0.9, 0.4, 0.3);
}

// A bubble puffing out of a cannon: low thump, a puff of air and three rising bubbles.
Buf bubbleCannon() {
  Phase thumpPhase;
  Buf b = synth(0.3, [=](double t) mutable {
    return sineAt(thumpPhase.advance(glide(170.0, 55.0, t / 0.14), kRate)) * attackDecay(t, 0.003, 0.09);
  });
  mixAt(b, noiseBurst(seedFor("bubble_cannon"), 0.15, 900.0, 0.7, 0.002, 0.04), 0.0, 0.8);
  const std::array<double, 3> starts{0.07, 0.14, 0.2};
  const std::array<double, 3> bases{420.0, 560.0, 700.0};
  for (std::size_t i = 0; i < starts.size(); ++i) {
    Phase p;
    const double f0 = bases[i];
    mixAt(b, synth(0.08, [=](double t) mutable {
            return sineAt(p.advance(glide(f0, f0 * 2.6, t / 0.05), kRate)) * attackDecay(t, 0.002, 0.025);
          }), starts[i], 0.35);
  }
  return withReverb(std::move(b), 0.2, 0.5, 0.5, 0.2);
}

// Combo n (0..4): a chime arpeggio that climbs higher, runs longer and sparkles more with n.
Buf combo(int n) {
  static constexpr std::array<double, 5> kBase{72.0, 74.0, 76.0, 77.0, 79.0};
  static constexpr std::array<double, 7> kSteps{0.0, 4.0, 7.0, 12.0, 16.0, 19.0, 24.0};
  const int notes = 3 + n;
  const double spacing = 0.062 - 0.005 * n;
  Buf b;
  for (int i = 0; i < notes; ++i) {
    const double hz = midiHz(kBase[static_cast<std::size_t>(n)] + kSteps[static_cast<std::size_t>(i)]);
    const bool last = i == notes - 1;
    mixAt(b, bell(hz, last ? 0.6 : 0.3, 1.0 + 0.15 * n, 2.0, last ? 0.22 : 0.1), i * spacing,
          last ? 0.9 : 0.6);
  }
  if (n >= 2) {
    Rng rng(seedFor("combo", n));
    const double from = (notes - 1) * spacing;
    for (int g = 0; g < 2 * n; ++g) {
      const double hz = midiHz(kBase[static_cast<std::size_t>(n)] + 24.0 + 12.0 * rng.uniform());
      mixAt(b, bell(hz, 0.12, 0.4, 1.0, 0.04), from + 0.03 * g, 0.12);
    }
  }
  return withReverb(std::move(b), 0.25, 0.7, 0.4, 0.22);
}

// An electric spark: crackle of tiny discharges over a falling zap.
Buf spark() {
  Rng rng(seedFor("spark"));
  Svf crackleFilter;
  Phase zap, buzz;
  const double sec = 0.45;
  double crackle = 0.0;
  Buf b = synth(sec, [=](double t) mutable {
    const double x = t / sec;
    // Discharges: sparse snaps of about 1.5 ms, thinning out as the spark dies.
    const double rate = 380.0 * std::pow(1.0 - x, 1.5) + 25.0;
    if (rng.uniform() < rate / kRate) crackle = rng.range(0.3, 1.0);
    crackle *= 0.985;
    const double c = crackleFilter.run(rng.bipolar(), 3000.0, 0.8, kRate).high * crackle * (1.0 - x);
    const double hz = glide(3000.0, 700.0, std::pow(x, 0.6));
    const double zz = std::sin(kTwoPi * zap.advance(hz, kRate) + 2.0 * sineAt(buzz.advance(hz * 0.5, kRate)));
    return 0.8 * c + 0.45 * zz * attackDecay(t, 0.002, 0.1);
  });
  return withReverb(std::move(b), 0.15, 0.4, 0.3, 0.15);
}

// A power-up lamp filling up: a rising shimmer that lands on a bright chord.
Buf powerupFill() {
  Phase a, b2, c;
  Svf filter;
  const double rise = 0.55;
  Buf b = synth(rise + 0.05, [=](double t) mutable {
    const double x = t / rise;
    const double hz = glide(300.0, 1050.0, x);
    const double s = triAt(a.advance(hz, kRate)) + triAt(b2.advance(hz * 1.007, kRate)) +
                     0.5 * triAt(c.advance(hz * 2.0, kRate));
    const double env = smooth01(x) * attackRelease(t, 0.0, 0.06, rise + 0.05);
    return filter.run(s / 2.5, 700.0 + 3500.0 * x, 1.2, kRate).low * env;
  });
  for (double midi : {84.0, 88.0, 91.0, 96.0}) mixAt(b, bell(midiHz(midi), 0.6, 1.4, 3.0, 0.2), rise, 0.3);
  return withReverb(std::move(b), 0.3, 0.9, 0.35, 0.3);
}

// Using a full lamp: three flavours of magical activation.
Buf powerupClick(int variant) {
  Buf b;
  if (variant == 0) {  // rising whoosh into a fifth
    Rng rng(seedFor("powerup_click", 0));
    Svf f;
    b = synth(0.16, [=](double t) mutable {
      const double x = t / 0.16;
      return f.run(rng.bipolar(), glide(600.0, 6000.0, x), 3.0, kRate).band * std::sin(kPi * x);
    });
    mixAt(b, bell(midiHz(84.0), 0.45, 1.5, 3.5, 0.15), 0.13, 0.5);
    mixAt(b, bell(midiHz(91.0), 0.45, 1.5, 3.5, 0.15), 0.13, 0.4);
  } else if (variant == 1) {  // FM "zwoop" up, then one ring
    Phase car, mod;
    b = synth(0.22, [=](double t) mutable {
      const double x = t / 0.22;
      const double hz = glide(260.0, 1900.0, x);
      const double m = sineAt(mod.advance(hz * 1.5, kRate));
      return std::sin(kTwoPi * car.advance(hz, kRate) + (3.0 - 2.5 * x) * m) * attackRelease(t, 0.01, 0.04, 0.22);
    });
    mixAt(b, bell(midiHz(88.0), 0.45, 1.0, 2.0, 0.14), 0.2, 0.6);
  } else {  // fast glittering run up a major chord
    const std::array<double, 5> run{79.0, 84.0, 88.0, 91.0, 96.0};
    for (std::size_t i = 0; i < run.size(); ++i)
      mixAt(b, bell(midiHz(run[i]), 0.35, 0.9, 1.0, 0.09), 0.028 * i, 0.5);
    mixAt(b, noiseBurst(seedFor("powerup_click", 2), 0.3, 7000.0, 1.5, 0.05, 0.06), 0.05, 0.25);
  }
  return withReverb(std::move(b), 0.25, 0.6, 0.4, 0.22);
}

// A soap bubble popping: a tiny upward blip with a click.
Buf pops() {
  Phase p;
  Buf b = synth(0.08, [=](double t) mutable {
    return sineAt(p.advance(520.0 + 11000.0 * t, kRate)) * attackDecay(t, 0.0008, 0.018);
  });
  mixAt(b, noiseBurst(seedFor("pops"), 0.01, 3500.0, 1.2, 0.0002, 0.0012), 0.0, 0.5);
  return withReverb(std::move(b), 0.05, 0.2, 0.5, 0.1);
}

// A wave washing over a row: swelling filtered noise with bubbles in it.
Buf wave() {
  Rng rng(seedFor("wave"));
  Svf wash;
  OnePoleLow body;
  const double sec = 1.05;
  Buf b = synth(sec, [=](double t) mutable {
    const double x = t / sec;
    const double env = std::pow(std::sin(kPi * std::pow(x, 0.55)), 1.6);
    const double fc = 300.0 + 2400.0 * std::sin(kPi * std::pow(x, 0.7));
    const double n = rng.bipolar();
    return (wash.run(n, fc, 0.9, kRate).low + 0.4 * body.run(n, 250.0, kRate)) * env;
  });
  Rng bubbles(seedFor("wave", 1));
  for (int i = 0; i < 22; ++i) {
    const double at = bubbles.range(0.1, 0.85);
    const double f0 = bubbles.range(500.0, 1400.0);
    Phase p;
    mixAt(b, synth(0.04, [=](double t) mutable {
            return sineAt(p.advance(f0 * (1.0 + 25.0 * t), kRate)) * attackDecay(t, 0.001, 0.01);
          }), at, bubbles.range(0.05, 0.14));
  }
  return withReverb(std::move(b), 0.35, 0.8, 0.5, 0.28);
}

// Leaves growing up a column: a rustle and a gentle upward whistle.
Buf leaf() {
  Rng rng(seedFor("leaf"));
  Svf rustleFilter;
  double grain = 0.0;
  const double sec = 0.7;
  Buf b = synth(sec, [=](double t) mutable {
    const double x = t / sec;
    if (rng.uniform() < 70.0 / kRate) grain = rng.range(0.4, 1.0);
    grain *= 0.9993;
    const double env = std::sin(kPi * x);
    return rustleFilter.run(rng.bipolar(), 4200.0 - 1500.0 * x, 1.6, kRate).band * grain * env;
  });
  Phase whistle, lfo;
  mixAt(b, synth(0.5, [=](double t) mutable {
          const double hz = glide(380.0, 1150.0, t / 0.4) * (1.0 + 0.015 * sineAt(lfo.advance(7.0, kRate)));
          return (sineAt(whistle.advance(hz, kRate)) + 0.2 * triAt(whistle.value)) *
                 attackRelease(t, 0.06, 0.18, 0.5);
        }), 0.08, 0.35);
  return withReverb(std::move(b), 0.25, 0.6, 0.5, 0.22);
}

// Few moves left: two gentle attention beeps, high then lower.
Buf alert() {
  Buf b;
  const std::array<double, 2> pitches{midiHz(88.0), midiHz(84.0)};
  for (std::size_t i = 0; i < pitches.size(); ++i) {
    Phase p, q;
    Svf f;
    const double hz = pitches[i];
    mixAt(b, synth(0.13, [=](double t) mutable {
            const double s = 0.6 * sineAt(p.advance(hz, kRate)) + 0.4 * squareAt(q.advance(hz, kRate), hz / kRate);
            return f.run(s, 3000.0, 0.7, kRate).low * attackRelease(t, 0.006, 0.05, 0.13);
          }), 0.17 * i, 0.8);
  }
  return withReverb(std::move(b), 0.2, 0.4, 0.5, 0.15);
}

// Voice of a rescued animal: a sine with soft harmonics following a pitch curve.
Buf squeak(double sec, const std::function<double(double)>& pitch, double vibRate, double vibDepth) {
  Phase p, lfo;
  Svf formant;
  return synth(sec, [=](double t) mutable {
    const double hz = pitch(t / sec) * (1.0 + vibDepth * sineAt(lfo.advance(vibRate, kRate)));
    const double ph = p.advance(hz, kRate);
    const double s = sineAt(ph) + 0.3 * sineAt(2.0 * ph) + 0.12 * sineAt(3.0 * ph);
    const double f = formant.run(s, 2600.0, 1.5, kRate).band;
    return (0.7 * s + 0.6 * f) * attackRelease(t, 0.015, 0.04, sec);
  });
}

// Rescued animals: four cute squeaks.
Buf baby(int variant) {
  Buf b;
  switch (variant) {
    case 0:  // "eek": up then settle
      b = squeak(0.22, [](double x) { return 1100.0 + 700.0 * std::sin(kPi * std::pow(x, 0.6)) - 250.0 * x; }, 22.0, 0.01);
      break;
    case 1:  // "pip-pip"
      for (int i = 0; i < 2; ++i)
        mixAt(b, squeak(0.085, [i](double x) { return glide(1450.0 + 150.0 * i, 2050.0 + 150.0 * i, x); }, 0.0, 0.0),
              0.13 * i, 1.0);
      break;
    case 2:  // "weee!" rising
      b = squeak(0.36, [](double x) { return glide(850.0, 2000.0, std::pow(x, 0.8)); }, 9.0, 0.03);
      break;
    default:  // "ee-oo" warbling down
      b = squeak(0.32, [](double x) { return glide(1900.0, 980.0, x); }, 17.0, 0.05);
      break;
  }
  return withReverb(std::move(b), 0.15, 0.35, 0.5, 0.15);
}

// The round field turning: a creaking wheel (stick-slip pulses through wooden resonances).
Buf kreakWheel() {
  Rng rng(seedFor("kreakWheel"));
  std::array<Svf, 3> resonances;
  OnePoleLow soften;
  static constexpr std::array<double, 3> kRes{620.0, 1480.0, 2750.0};
  static constexpr std::array<double, 3> kResGain{1.0, 0.7, 0.35};
  const double sec = 0.75;
  double nextPulse = 0.0;
  double clock = 0.0;
  Buf b = synth(sec, [=](double t) mutable {
    const double groan = t < 0.36 ? std::sin(kPi * t / 0.36) : (t > 0.4 ? std::sin(kPi * (t - 0.4) / 0.35) : 0.0);
    const double base = t < 0.38 ? 95.0 + 60.0 * (t / 0.36) : 150.0 - 70.0 * ((t - 0.4) / 0.35);
    double pulse = 0.0;
    clock += 1.0 / kRate;
    if (clock >= nextPulse) {
      pulse = rng.range(0.6, 1.0);
      clock = 0.0;
      nextPulse = (1.0 / base) * rng.range(0.85, 1.15);
    }
    double s = 0.0;
    for (std::size_t i = 0; i < resonances.size(); ++i)
      s += kResGain[i] * resonances[i].run(pulse + 0.02 * rng.bipolar(), kRes[i], 9.0, kRate).band;
    return soften.run(s, 4500.0, kRate) * std::pow(std::max(groan, 0.0), 0.7);
  });
  return withReverb(std::move(b), 0.2, 0.5, 0.5, 0.2);
}

// Level cleared: a bright brass fanfare over a major chord, with sparkle.
Buf winSound() {
  Buf b;
  struct Hit {
    double at, midi, sec;
  };
  const std::array<Hit, 6> line{{{0.0, 72, 0.14}, {0.13, 76, 0.14}, {0.26, 79, 0.14}, {0.39, 84, 0.34},
                                 {0.75, 79, 0.14}, {0.9, 84, 1.05}}};
  for (const Hit& h : line) mixAt(b, brass(midiHz(h.midi), h.sec, 5.0, h.sec > 0.5 ? 0.012 : 0.0), h.at, 0.5);
  for (double midi : {60.0, 64.0, 67.0, 72.0}) mixAt(b, brass(midiHz(midi), 1.05, 2.5, 0.0), 0.9, 0.22);
  Phase drum;
  mixAt(b, synth(0.4, [=](double t) mutable {
          return sineAt(drum.advance(glide(110.0, 60.0, t / 0.2), kRate)) * attackDecay(t, 0.003, 0.15);
        }), 0.9, 0.6);
  Rng rng(seedFor("winSound"));
  for (int i = 0; i < 12; ++i) {
    const double midi = 96.0 + std::array<double, 5>{0, 2, 4, 7, 9}[static_cast<std::size_t>(rng.below(5))];
    mixAt(b, bell(midiHz(midi), 0.25, 0.6, 1.0, 0.07), 0.95 + 0.07 * i, 0.1);
  }
  return withReverb(std::move(b), 0.45, 1.2, 0.4, 0.3);
}

// Applause: a small crowd clapping, swelling in and dying away.
Buf aplauds() {
  Rng rng(seedFor("aplauds"));
  const double sec = 2.6;
  Buf b(static_cast<std::size_t>(samplesFor(sec, kRate)), 0.0);
  for (int person = 0; person < 26; ++person) {
    const double period = rng.range(0.15, 0.24);
    const double tone = rng.range(900.0, 2600.0);
    const double stop = rng.range(1.5, 2.3);
    for (double at = rng.range(0.0, 0.25); at < stop; at += period * rng.range(0.9, 1.1)) {
      const double level = smooth01(at / 0.25) * (1.0 - smooth01((at - 1.4) / (stop - 1.4))) * rng.range(0.5, 1.0);
      mixAt(b, noiseBurst(rng.next(), 0.035, tone, 1.3, 0.0008, 0.008), at, level);
    }
  }
  b.resize(static_cast<std::size_t>(samplesFor(sec, kRate)));
  return withReverb(std::move(b), 0.3, 0.7, 0.5, 0.3);
}

// Out of moves: a soft "wah-wah-wah-waaah" sliding down in semitones.
Buf outOfMoves() {
  Buf b;
  const std::array<double, 4> notes{67.0, 66.0, 65.0, 64.0};
  const std::array<double, 4> lengths{0.34, 0.34, 0.34, 0.95};
  double at = 0.0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double hz = midiHz(notes[i]);
    const double sec = lengths[i];
    const bool last = i + 1 == notes.size();
    Phase a, lfo;
    Svf wah;
    mixAt(b, synth(sec, [=](double t) mutable {
            const double vib = last ? 1.0 + 0.02 * smooth01((t - 0.2) / 0.2) * sineAt(lfo.advance(5.0, kRate)) : 1.0;
            const double f = hz * vib * (last ? glide(1.0, 0.97, t / sec) : 1.0);
            const double s = sawAt(a.advance(f, kRate), f / kRate);
            // Short notes open and close the mute once; the last one opens slowly: "waaah".
            const double open = last ? std::sin(kPi * clamp01(t / 0.8)) * 0.6 + 0.4 * std::sin(kPi * clamp01(t / 0.3))
                                     : std::sin(kPi * clamp01(t / sec));
            return wah.run(s, 350.0 + 1300.0 * open, 2.2, kRate).low * attackRelease(t, 0.02, 0.08, sec);
          }), at, 0.6);
    at += sec;
  }
  return withReverb(std::move(b), 0.4, 1.0, 0.5, 0.25);
}

// Gems spent: the bright two-step clink of a coin.
Buf coins() {
  Buf b;
  Phase p1, p2;
  mixAt(b, synth(0.08, [=](double t) mutable {
          return squareAt(p1.advance(midiHz(83.0), kRate), midiHz(83.0) / kRate) * 0.4 * attackRelease(t, 0.001, 0.01, 0.08);
        }), 0.0, 1.0);
  mixAt(b, synth(0.45, [=](double t) mutable {
          return squareAt(p2.advance(midiHz(88.0), kRate), midiHz(88.0) / kRate) * 0.4 * attackDecay(t, 0.001, 0.12);
        }), 0.075, 1.0);
  mixAt(b, bell(midiHz(88.0) * 2.0, 0.4, 2.0, 2.76, 0.1), 0.075, 0.35);
  mixAt(b, bell(midiHz(95.0), 0.3, 1.5, 3.1, 0.06), 0.0, 0.25);
  return withReverb(std::move(b), 0.2, 0.5, 0.5, 0.18);
}

// Level failed: a soft falling minor arpeggio on a mallet, settling on a low chord.
Buf gameOver() {
  Buf b;
  const std::array<double, 4> fall{69.0, 65.0, 62.0, 57.0};
  for (std::size_t i = 0; i < fall.size(); ++i) mixAt(b, mallet(midiHz(fall[i]), 0.5, 0.25), 0.17 * i, 0.6);
  for (double midi : {50.0, 57.0, 62.0, 65.0}) mixAt(b, mallet(midiHz(midi), 0.75, 0.26), 0.68, 0.3);
  return withReverb(std::move(b), 0.3, 0.8, 0.45, 0.28);
}

// A star landing in the win menu: a thump under a bright clang.
Buf hit() {
  Phase thump;
  Buf b = synth(0.25, [=](double t) mutable {
    return sineAt(thump.advance(glide(150.0, 55.0, t / 0.12), kRate)) * attackDecay(t, 0.002, 0.08);
  });
  mixAt(b, noiseBurst(seedFor("hit"), 0.06, 5500.0, 0.9, 0.0005, 0.012), 0.0, 0.5);
  mixAt(b, bell(midiHz(88.0), 0.5, 2.2, 1.41, 0.14), 0.0, 0.35);
  mixAt(b, bell(midiHz(95.0), 0.5, 1.6, 1.41, 0.12), 0.0, 0.25);
  return withReverb(std::move(b), 0.3, 0.7, 0.4, 0.25);
}

// A star appearing: a quick twinkle of high grains climbing a pentatonic scale.
Buf star() {
  Rng rng(seedFor("star"));
  Buf b;
  static constexpr std::array<double, 5> kPenta{0.0, 2.0, 4.0, 7.0, 9.0};
  for (int i = 0; i < 9; ++i) {
    const double midi = 91.0 + 12.0 * (i / 5) + kPenta[static_cast<std::size_t>(i % 5)] + (rng.uniform() < 0.3 ? 12.0 : 0.0);
    mixAt(b, bell(midiHz(std::min(midi, 108.0)), 0.16, 0.5, 1.0, 0.05), 0.035 * i + rng.range(0.0, 0.01), 0.4);
  }
  return withEcho(withReverb(std::move(b), 0.2, 0.6, 0.3, 0.25), 0.11, 0.3, 2);
}

// ---------------------------------------------------------------------------------------------
// 4. The music loop

constexpr double kBpm = 126.0;
constexpr int kBars = 16;
constexpr int kEighthsPerBar = 8;

struct Chord {
  int bassMidi;
  std::array<int, 3> tones;
};

// C G Am F C G F G | F G Em Am F G C G — the last G leads back to the first C.
const std::array<Chord, kBars> kProgression{{
    {48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}},
    {48, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 67}},
    {41, {60, 65, 69}}, {43, {59, 62, 67}}, {40, {59, 64, 67}}, {45, {60, 64, 69}},
    {41, {60, 65, 69}}, {43, {59, 62, 67}}, {48, {60, 64, 67}}, {43, {59, 62, 67}},
}};

struct MelodyNote {
  int bar, eighth, midi, length;  // length in eighths
};

const std::vector<MelodyNote> kMelody{
    {0, 0, 76, 2},  {0, 2, 79, 2},  {0, 4, 76, 1},  {0, 5, 74, 1},  {0, 6, 72, 2},
    {1, 0, 74, 2},  {1, 2, 71, 1},  {1, 3, 74, 1},  {1, 4, 79, 3},
    {2, 0, 72, 2},  {2, 2, 76, 2},  {2, 4, 81, 2},  {2, 6, 79, 1},  {2, 7, 76, 1},
    {3, 0, 77, 3},  {3, 3, 76, 1},  {3, 4, 72, 2},  {3, 6, 69, 2},
    {4, 0, 76, 1},  {4, 1, 79, 1},  {4, 2, 84, 2},  {4, 4, 83, 1},  {4, 5, 79, 1},  {4, 6, 76, 2},
    {5, 0, 74, 2},  {5, 2, 79, 2},  {5, 4, 83, 1},  {5, 5, 81, 1},  {5, 6, 79, 2},
    {6, 0, 81, 2},  {6, 2, 77, 1},  {6, 3, 81, 1},  {6, 4, 84, 2},  {6, 6, 81, 2},
    {7, 0, 79, 4},  {7, 4, 77, 1},  {7, 5, 76, 1},  {7, 6, 74, 2},
    {8, 0, 72, 1},  {8, 1, 77, 1},  {8, 2, 81, 2},  {8, 4, 79, 2},  {8, 6, 77, 2},
    {9, 0, 74, 1},  {9, 1, 79, 1},  {9, 2, 83, 2},  {9, 4, 81, 2},  {9, 6, 79, 2},
    {10, 0, 76, 2}, {10, 2, 79, 1}, {10, 3, 83, 1}, {10, 4, 83, 2}, {10, 6, 79, 2},
    {11, 0, 81, 3}, {11, 3, 79, 1}, {11, 4, 76, 2}, {11, 6, 72, 2},
    {12, 0, 77, 2}, {12, 2, 81, 2}, {12, 4, 84, 3}, {12, 7, 81, 1},
    {13, 0, 83, 2}, {13, 2, 86, 2}, {13, 4, 83, 1}, {13, 5, 81, 1}, {13, 6, 79, 2},
    {14, 0, 76, 1}, {14, 1, 79, 1}, {14, 2, 84, 2}, {14, 4, 79, 2}, {14, 6, 76, 2},
    {15, 0, 74, 4}, {15, 6, 71, 1}, {15, 7, 74, 1},
};

double eighthSec() { return 60.0 / kBpm / 2.0; }

// Round, plucky bass.
Buf musicBass(double hz, double sec) {
  Phase p;
  OnePoleLow lp;
  return synth(sec + 0.05, kMusicRate, [=](double t) mutable {
    const double ph = p.advance(hz, kMusicRate);
    const double s = sineAt(ph) + 0.3 * sineAt(2.0 * ph) + 0.12 * triAt(ph);
    const double env = attackRelease(t, 0.006, 0.05, sec + 0.05) * (0.65 + 0.35 * std::exp(-t / 0.08));
    return lp.run(s, 900.0, kMusicRate) * env;
  });
}

// Soft electric-piano stab for the off-beat chords.
Buf musicKeys(double hz, double sec) {
  Phase car, mod;
  return synth(sec, kMusicRate, [=](double t) mutable {
    const double index = 1.1 * std::exp(-t / 0.05);
    const double s = std::sin(kTwoPi * car.advance(hz, kMusicRate) + index * sineAt(mod.advance(hz, kMusicRate)));
    return s * attackDecay(t, 0.004, 0.14) * attackRelease(t, 0.0, 0.05, sec);
  });
}

// Warm pad holding each chord under everything.
Buf musicPad(double hz, double sec) {
  Phase a, b;
  OnePoleLow lp;
  return synth(sec, kMusicRate, [=](double t) mutable {
    const double s = triAt(a.advance(hz * 0.998, kMusicRate)) + triAt(b.advance(hz * 1.003, kMusicRate));
    return lp.run(s, 1100.0, kMusicRate) * attackRelease(t, 0.35, 0.45, sec);
  });
}

// Mallet-bell lead with a touch of vibrato on held notes.
Buf musicLead(double hz, double sec) {
  Phase car, mod, lfo;
  return synth(sec + 0.3, kMusicRate, [=](double t) mutable {
    const double vib = 1.0 + 0.006 * smooth01((t - 0.18) / 0.2) * sineAt(lfo.advance(5.2, kMusicRate));
    const double index = 0.9 * std::exp(-t / 0.06) + 0.15;
    const double s = std::sin(kTwoPi * car.advance(hz * vib, kMusicRate) + index * sineAt(mod.advance(hz * vib * 2.0, kMusicRate)));
    const double hold = attackRelease(t, 0.005, 0.12, sec + 0.12);
    return s * hold * (0.55 + 0.45 * std::exp(-t / 0.15)) * attackRelease(t, 0.0, 0.05, sec + 0.3);
  });
}

Buf musicKick() {
  Phase p;
  return synth(0.25, kMusicRate, [=](double t) mutable {
    return sineAt(p.advance(glide(115.0, 45.0, t / 0.1), kMusicRate)) * attackDecay(t, 0.002, 0.07);
  });
}

Buf musicShaker(std::uint64_t seed) {
  Rng rng(seed);
  Svf f;
  return synth(0.06, kMusicRate, [=](double t) mutable {
    return f.run(rng.bipolar(), 6500.0, 0.8, kMusicRate).high * attackDecay(t, 0.004, 0.012);
  });
}

// Echo on a loop buffer: each tap wraps around, so the loop point stays seamless.
Buf loopEcho(const Buf& in, std::size_t delay, double feedback, int taps) {
  Buf out = in;
  double g = 1.0;
  for (int k = 1; k <= taps; ++k) {
    g *= feedback;
    const std::size_t off = delay * static_cast<std::size_t>(k);
    for (std::size_t i = 0; i < in.size(); ++i) out[(i + off) % in.size()] += g * in[i];
  }
  return out;
}

// Reverb on a loop: run the loop twice and keep the second pass, whose start already holds the
// tail of the loop's end.
Buf loopReverb(const Buf& in, double rt60, double damping, double wet) {
  Buf twice = in;
  twice.insert(twice.end(), in.begin(), in.end());
  const Buf wetTwice = reverb(twice, kMusicRate, rt60, damping, wet);
  return Buf(wetTwice.begin() + static_cast<std::ptrdiff_t>(in.size()), wetTwice.end());
}

Buf music() {
  const double e = eighthSec();
  const std::size_t loopLength = static_cast<std::size_t>(samplesFor(kBars * kEighthsPerBar * e, kMusicRate));
  auto at = [&](int bar, double eighth) {
    return static_cast<std::size_t>(samplesFor((bar * kEighthsPerBar + eighth) * e, kMusicRate));
  };
  Buf bass(loopLength, 0.0), keys(loopLength, 0.0), pads(loopLength, 0.0), lead(loopLength, 0.0),
      drums(loopLength, 0.0);

  // Bass: root, octave, fifth — a bouncy figure per bar.
  struct Step {
    int eighth, interval, length;
  };
  static constexpr std::array<Step, 5> kBassFigure{{{0, 0, 2}, {2, 12, 1}, {3, 7, 1}, {4, 0, 2}, {6, 7, 2}}};
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = kProgression[static_cast<std::size_t>(bar)];
    for (const Step& s : kBassFigure)
      mixWrap(bass, musicBass(midiHz(c.bassMidi + s.interval), s.length * e * 0.9), at(bar, s.eighth), 0.5);
    for (int tone : c.tones) {
      mixWrap(pads, musicPad(midiHz(tone), kEighthsPerBar * e + 0.3), at(bar, 0), 0.09);
      for (int off = 1; off < kEighthsPerBar; off += 2)
        mixWrap(keys, musicKeys(midiHz(tone + 12), e * 0.9), at(bar, off), off == 3 || off == 7 ? 0.13 : 0.1);
    }
    mixWrap(drums, musicKick(), at(bar, 0), 0.45);
    mixWrap(drums, musicKick(), at(bar, 4), 0.35);
    for (int i = 0; i < kEighthsPerBar; ++i)
      mixWrap(drums, musicShaker(seedFor("music-shaker", bar * kEighthsPerBar + i)), at(bar, i),
              i % 2 == 1 ? 0.09 : 0.05);
  }
  for (const MelodyNote& n : kMelody)
    mixWrap(lead, musicLead(midiHz(n.midi), n.length * e * 0.92), at(n.bar, n.eighth), 0.32);

  const Buf leadEcho = loopEcho(lead, at(0, 3), 0.28, 3);
  Buf upper(loopLength, 0.0);
  for (std::size_t i = 0; i < loopLength; ++i) upper[i] = keys[i] + pads[i] + leadEcho[i];
  const Buf upperWet = loopReverb(upper, 1.4, 0.45, 0.35);

  Buf mix(loopLength);
  for (std::size_t i = 0; i < loopLength; ++i) mix[i] = bass[i] + upperWet[i] + drums[i];
  return mix;
}

// ---------------------------------------------------------------------------------------------
// 5. Finishing, checks and output

double peakOf(const Buf& b) {
  double p = 0.0;
  for (double s : b) p = std::max(p, std::abs(s));
  return p;
}

void scaleTo(Buf& b, double peak) {
  const double p = peakOf(b);
  if (p <= 0.0) return;
  for (double& s : b) s *= peak / p;
}

// Removes DC, trims the silent tail (below -60 dB), keeps the length in [minSec, maxSec],
// fades both ends so the clip starts and stops without a click, and normalises the peak.
Buf finishClip(Buf b, double maxSec) {
  double x1 = 0.0, y1 = 0.0;
  for (double& s : b) {
    const double y = s - x1 + 0.9995 * y1;
    x1 = s;
    y1 = y;
    s = y;
  }
  const double floor = peakOf(b) * 1e-3;
  std::size_t end = b.size();
  while (end > 0 && std::abs(b[end - 1]) < floor) --end;
  const std::size_t minLen = static_cast<std::size_t>(samplesFor(kMinClipSec, kRate));
  const std::size_t maxLen = static_cast<std::size_t>(samplesFor(maxSec, kRate));
  b.resize(std::clamp(end, minLen, maxLen), 0.0);
  const std::size_t fade = static_cast<std::size_t>(samplesFor(kFadeSec, kRate));
  // A clip cut at its maximum length gets a longer fade so the cut cannot be heard.
  const std::size_t fadeOut = end > maxLen ? fade * 20 : fade;
  for (std::size_t i = 0; i < fade && i < b.size(); ++i) b[i] *= smooth01(static_cast<double>(i) / fade);
  for (std::size_t i = 0; i < fadeOut && i < b.size(); ++i)
    b[b.size() - 1 - i] *= smooth01(static_cast<double>(i) / fadeOut);
  scaleTo(b, kClipPeak);
  return b;
}

std::vector<std::int16_t> toPcm(const Buf& b) {
  std::vector<std::int16_t> pcm(b.size());
  for (std::size_t i = 0; i < b.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
  return pcm;
}

void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

bool writeWav(const fs::path& path, const std::vector<std::int16_t>& pcm, int rate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  putU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, 1);  // mono
  putU32(out, static_cast<std::uint32_t>(rate));
  putU32(out, static_cast<std::uint32_t>(rate * 2));
  putU16(out, 2);
  putU16(out, 16);
  out += "data";
  putU32(out, dataBytes);
  for (std::int16_t s : pcm) putU16(out, static_cast<std::uint16_t>(s));
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

struct ClipRecipe {
  std::string name;
  int variants;  // 0: a single clip (<name>.wav); n: a list of n clips (<name>_<i>.wav)
  double maxSec;
  std::function<Buf(int)> make;
};

std::vector<ClipRecipe> clipBank() {
  auto single = [](Buf (*f)()) { return [f](int) { return f(); }; };
  return {
      {"click", 0, kMaxClipSec, single(click)},
      {"swish", 2, kMaxClipSec, swish},
      {"black_hole", 0, kMaxClipSec, single(blackHole)},
      {"bubble_cannon", 0, kMaxClipSec, single(bubbleCannon)},
      {"combo", 5, kMaxClipSec, combo},
      {"spark", 0, kMaxClipSec, single(spark)},
      {"powerup_fill", 0, kMaxClipSec, single(powerupFill)},
      {"powerup_click", 3, kMaxClipSec, powerupClick},
      {"pops", 0, kMaxClipSec, single(pops)},
      {"wave", 0, kMaxClipSec, single(wave)},
      {"leaf", 0, kMaxClipSec, single(leaf)},
      {"alert", 0, kMaxClipSec, single(alert)},
      {"baby", 4, kMaxClipSec, baby},
      {"kreakWheel", 0, kMaxClipSec, single(kreakWheel)},
      {"winSound", 0, kMaxLongClipSec, single(winSound)},
      {"aplauds", 0, kMaxLongClipSec, single(aplauds)},
      {"OutOfMoves", 0, kMaxLongClipSec, single(outOfMoves)},
      {"gameOver", 0, kMaxClipSec, single(gameOver)},
      {"coins", 0, kMaxClipSec, single(coins)},
      {"hit", 0, kMaxClipSec, single(hit)},
      {"star", 0, kMaxClipSec, single(star)},
  };
}

// Normalised correlation of two clips over their common length: near 1 means "the same sound".
double similarity(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += static_cast<double>(a[i]) * b[i];
    aa += static_cast<double>(a[i]) * a[i];
    bb += static_cast<double>(b[i]) * b[i];
  }
  return aa > 0.0 && bb > 0.0 ? std::abs(ab) / std::sqrt(aa * bb) : 1.0;
}

std::string jsonQuote(const std::string& s) { return "\"" + s + "\""; }

int run(const fs::path& outDir) {
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    std::cerr << "sfxgen: cannot create " << outDir << ": " << ec.message() << "\n";
    return 1;
  }
  bool ok = true;
  std::ostringstream manifest;
  manifest << "{\n  \"clips\": {\n";
  const std::vector<ClipRecipe> bank = clipBank();
  for (std::size_t c = 0; c < bank.size(); ++c) {
    const ClipRecipe& recipe = bank[c];
    const int count = std::max(recipe.variants, 1);
    std::vector<std::vector<std::int16_t>> made;
    std::vector<std::string> files;
    for (int v = 0; v < count; ++v) {
      const std::string file = recipe.variants == 0 ? recipe.name + ".wav" : recipe.name + "_" + std::to_string(v) + ".wav";
      const std::vector<std::int16_t> pcm = toPcm(finishClip(recipe.make(v), recipe.maxSec));
      const double sec = static_cast<double>(pcm.size()) / kRate;
      const double peak = peakOf(Buf(pcm.begin(), pcm.end())) / 32767.0;
      if (peak > kClipCeiling || sec < kMinClipSec - 1e-9 || sec > recipe.maxSec + 1e-9) {
        std::cerr << "sfxgen: " << file << " out of bounds (peak " << peak << ", " << sec << " s)\n";
        ok = false;
      }
      double closest = 0.0;
      for (std::size_t o = 0; o < made.size(); ++o) {
        const double sim = similarity(made[o], pcm);
        closest = std::max(closest, sim);
        if (sim > 0.9) {
          std::cerr << "sfxgen: " << file << " sounds like " << files[o] << " (similarity " << sim << ")\n";
          ok = false;
        }
      }
      if (!writeWav(outDir / file, pcm, kRate)) {
        std::cerr << "sfxgen: cannot write " << (outDir / file) << "\n";
        return 1;
      }
      std::printf("%-22s %6.3f s  peak %.3f", file.c_str(), sec, peak);
      if (!made.empty()) std::printf("  similarity to earlier entries <= %.3f", closest);
      std::printf("\n");
      made.push_back(pcm);
      files.push_back(file);
    }
    manifest << "    " << jsonQuote(recipe.name) << ": [";
    for (std::size_t i = 0; i < files.size(); ++i) manifest << (i ? ", " : "") << jsonQuote(files[i]);
    manifest << "]" << (c + 1 < bank.size() ? "," : "") << "\n";
  }
  manifest << "  },\n  \"music\": \"music.wav\"\n}\n";

  Buf loop = music();
  scaleTo(loop, kMusicPeak);
  const std::vector<std::int16_t> musicPcm = toPcm(loop);
  if (!writeWav(outDir / "music.wav", musicPcm, kMusicRate)) {
    std::cerr << "sfxgen: cannot write music.wav\n";
    return 1;
  }
  std::printf("%-22s %6.3f s  peak %.3f  (%d Hz loop)\n", "music.wav",
              static_cast<double>(musicPcm.size()) / kMusicRate, kMusicPeak, kMusicRate);

  std::ofstream json(outDir / "sounds.json", std::ios::binary);
  json << manifest.str();
  if (!json) {
    std::cerr << "sfxgen: cannot write sounds.json\n";
    return 1;
  }
  return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sfxgen OUTDIR\n";
    return 1;
  }
  return run(argv[1]);
}
