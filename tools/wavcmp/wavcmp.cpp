// wavcmp: checks renders for the end-to-end tests.
//
//   wavcmp info <a.wav> [--min-peak-db D]
//       channels, rate, frames and peak level; fails when the peak is below D dB of full
//       scale (a render that should sound but is silent).
//   wavcmp pattern <a.wav> [--block N]
//       every sample is the faint silence pattern: -1e-7 at even and +1e-7 at odd positions
//       of each 256-frame piece, pieces restarting at every host block of N frames
//       (default 512). Exact float comparison.
//   wavcmp diff <a.wav> <b.wav> [--max-db D] [--exact]
//       same format and length; prints the largest sample difference in dB of full scale
//       and fails when it is above D (default -80). --exact demands identical sample bits.
//
// Exit status: 0 check passed, 1 check failed, 2 usage or file error.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/wavcmp/WavFile.h"

using wavcmp::WavFile;

namespace {

constexpr int kPieceFrames = 256;  // the plug-in clears its outputs in pieces of this size

int usage() {
  std::fprintf(stderr,
               "usage: wavcmp info <a.wav> [--min-peak-db D]\n"
               "       wavcmp pattern <a.wav> [--block N]\n"
               "       wavcmp diff <a.wav> <b.wav> [--max-db D] [--exact]\n");
  return 2;
}

double toDb(double amplitude) {
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -HUGE_VAL;
}

std::string dbText(double amplitude) {
  if (amplitude <= 0.0) return "-inf dB";
  char text[64];
  std::snprintf(text, sizeof text, "%.1f dB", toDb(amplitude));
  return text;
}

bool load(const char* path, WavFile& w) {
  std::string error;
  if (!wavcmp::readWav(path, w, error)) {
    std::fprintf(stderr, "wavcmp: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool parseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out);
}

int info(const char* path, bool checkPeak, double minPeakDb) {
  WavFile w;
  if (!load(path, w)) return 2;
  double peak = 0.0;
  for (double s : w.samples) peak = std::fmax(peak, std::fabs(s));
  std::printf("%s: %d channels, %d Hz, %d-bit %s, %lld frames, peak %s\n", path, w.channels,
              w.sampleRate, w.bitsPerSample, w.isFloat ? "float" : "integer",
              static_cast<long long>(w.frames), dbText(peak).c_str());
  if (checkPeak && !(toDb(peak) >= minPeakDb)) {
    std::fprintf(stderr, "wavcmp: %s: peak %s is below %.1f dB\n", path, dbText(peak).c_str(),
                 minPeakDb);
    return 1;
  }
  return 0;
}

int pattern(const char* path, long block) {
  WavFile w;
  if (!load(path, w)) return 2;
  if (!w.isFloat || w.bitsPerSample != 32) {
    std::fprintf(stderr, "wavcmp: %s: the pattern check needs 32-bit float samples\n", path);
    return 2;
  }
  if (w.frames == 0) {
    std::fprintf(stderr, "wavcmp: %s: no frames\n", path);
    return 1;
  }
  const float low = -1e-7f, high = 1e-7f;
  uint32_t lowBits, highBits;
  std::memcpy(&lowBits, &low, 4);
  std::memcpy(&highBits, &high, 4);
  for (int64_t frame = 0; frame < w.frames; ++frame) {
    const long inPiece = static_cast<long>(frame % block) % kPieceFrames;
    const uint32_t expected = (inPiece % 2 == 0) ? lowBits : highBits;
    for (int c = 0; c < w.channels; ++c) {
      const uint32_t bits = w.floatBits(frame, c);
      if (bits != expected) {
        float got;
        std::memcpy(&got, &bits, 4);
        std::fprintf(stderr,
                     "wavcmp: %s: frame %lld channel %d holds %.9g (bits %08x), the silence "
                     "pattern wants %.9g (bits %08x)\n",
                     path, static_cast<long long>(frame), c, got, bits,
                     inPiece % 2 == 0 ? low : high, expected);
        return 1;
      }
    }
  }
  std::printf("%s: %lld frames x %d channels hold the silence pattern\n", path,
              static_cast<long long>(w.frames), w.channels);
  return 0;
}

int diff(const char* pathA, const char* pathB, double maxDb, bool exact) {
  WavFile a, b;
  if (!load(pathA, a) || !load(pathB, b)) return 2;
  if (a.channels != b.channels || a.sampleRate != b.sampleRate || a.frames != b.frames ||
      a.isFloat != b.isFloat || a.bitsPerSample != b.bitsPerSample) {
    std::fprintf(stderr,
                 "wavcmp: formats differ: %s has %d ch %d Hz %d bits %lld frames, %s has %d ch "
                 "%d Hz %d bits %lld frames\n",
                 pathA, a.channels, a.sampleRate, a.bitsPerSample, static_cast<long long>(a.frames),
                 pathB, b.channels, b.sampleRate, b.bitsPerSample, static_cast<long long>(b.frames));
    return 1;
  }
  double worst = 0.0;
  size_t worstIndex = 0, differing = 0;
  for (size_t i = 0; i < a.samples.size(); ++i) {
    const double d = std::fabs(a.samples[i] - b.samples[i]);
    if (std::isnan(d)) {
      std::fprintf(stderr, "wavcmp: NaN at frame %zu channel %zu\n", i / a.channels, i % a.channels);
      return 1;
    }
    if (d > 0.0) ++differing;
    if (d > worst) {
      worst = d;
      worstIndex = i;
    }
  }
  const bool bitsSame = a.data == b.data;
  std::printf("%s vs %s: max difference %s", pathA, pathB, dbText(worst).c_str());
  if (worst > 0.0) {
    std::printf(" at frame %zu channel %zu, %zu samples differ", worstIndex / a.channels,
                worstIndex % a.channels, differing);
  }
  std::printf("%s\n", bitsSame ? " (bit-identical)" : "");
  if (exact && !bitsSame) {
    std::fprintf(stderr, "wavcmp: the renders are not bit-identical\n");
    return 1;
  }
  if (!exact && worst > 0.0 && toDb(worst) > maxDb) {
    std::fprintf(stderr, "wavcmp: difference %s is above the limit of %.1f dB\n",
                 dbText(worst).c_str(), maxDb);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  if (command == "info") {
    double minPeakDb = 0.0;
    bool checkPeak = false;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--min-peak-db") == 0 && i + 1 < argc &&
          parseNumber(argv[i + 1], minPeakDb)) {
        checkPeak = true;
        ++i;
      } else {
        return usage();
      }
    }
    return info(argv[2], checkPeak, minPeakDb);
  }
  if (command == "pattern") {
    double block = 512;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--block") == 0 && i + 1 < argc && parseNumber(argv[i + 1], block) &&
          block >= 1 && block <= 1 << 20 && block == std::floor(block)) {
        ++i;
      } else {
        return usage();
      }
    }
    return pattern(argv[2], static_cast<long>(block));
  }
  if (command == "diff" && argc >= 4) {
    double maxDb = -80.0;
    bool exact = false;
    for (int i = 4; i < argc; ++i) {
      if (std::strcmp(argv[i], "--exact") == 0) {
        exact = true;
      } else if (std::strcmp(argv[i], "--max-db") == 0 && i + 1 < argc &&
                 parseNumber(argv[i + 1], maxDb)) {
        ++i;
      } else {
        return usage();
      }
    }
    return diff(argv[2], argv[3], maxDb, exact);
  }
  return usage();
}
