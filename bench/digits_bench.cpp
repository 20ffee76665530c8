// Prints how fast the bit-exact digits are written, one thread: the writer
// against the digit search alone (which it must match byte for byte, and
// how many values it must put to the loader's conversion),
// std::to_chars shortest and plain printing, over random bit patterns,
// Singles widened, uniform coordinates, coordinates of six decimals (as mesh
// files hold them) and the dragon's, as the importer gives them.
//   digits_bench [CACHE]   (default: the mesh cache of scripts/fetch-meshes.sh;
//                           the dragon's coordinates when it is there)
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/MeshCache.h"
#include "platform/FpuControl.h"
#include "tools/plom/convert/Progress.h"
#include "tools/plom/convert/import/SceneImport.h"
#include "tools/plom/convert/plom/ShortestReal.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The median of rounds runs of f, in seconds.
template <class F>
double Median(int rounds, F f) {
    std::vector<double> seconds;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        f();
        seconds.push_back(Seconds(start));
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// Significant digits of a number's text, trailing zeros not counted.
int SignificantDigits(const char* text, int length) {
    int count = 0, last = 0;
    for (int i = 0; i < length && text[i] != 'e'; ++i) {
        if (text[i] < '0' || text[i] > '9' || (count == 0 && text[i] == '0')) continue;
        ++count;
        if (text[i] != '0') last = count;
    }
    return last;
}

// The writer's bytes against the digit search's alone, over values of
// each kind: how many of them differ (none may).
template <class Real>
long Differing(const std::vector<Real>& values, int (*quick)(Real, char*), int (*search)(Real, char*)) {
    long differ = 0;
    char a[64], b[64];
    for (Real x : values) {
        const int n = quick(x, a), m = search(x, b);
        differ += n != m || std::memcmp(a, b, static_cast<size_t>(n)) != 0;
    }
    return differ;
}

// dragon: the dragon's coordinates as the importer gives them (may be empty).
void DigitThroughput(const std::vector<double>& dragon) {
    std::mt19937_64 rng(99);
    std::vector<double> patterns, widened, uniform, sixDecimals;
    std::vector<float> singles;
    while (patterns.size() < 2000000) {
        const uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isnan(x)) patterns.push_back(x);
    }
    while (singles.size() < 2000000) {
        const uint32_t bits = static_cast<uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isnan(f)) singles.push_back(f);
    }
    for (float f : singles) widened.push_back(static_cast<double>(f));
    for (int i = 0; i < 2000000; ++i) uniform.push_back(std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng));
    for (int i = 0; i < 2000000; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", std::uniform_real_distribution<double>(-10.0, 10.0)(rng));
        sixDecimals.push_back(std::strtod(text, nullptr));
    }

    std::printf("numbers: the writer's bytes against the digit search alone (none may differ)\n");
    struct TSet {
        const char* Name;
        const std::vector<double>* Values;
    };
    const TSet sets[] = {{"random bit patterns", &patterns},
                         {"Singles widened", &widened},
                         {"uniform in +-1000", &uniform},
                         {"six decimals in +-10", &sixDecimals},
                         {"the dragon's coordinates", &dragon}};
    for (const TSet& set : sets) {
        if (set.Values->empty()) continue;
        long near = 0;  // the C library's text and the loader's conversion
        for (double x : *set.Values) near += !convert::SurelyWritesDouble(x);
        std::printf("  %-26s %8zu Doubles, %ld differ; %ld (1 in %.0f) near a bound, converted\n", set.Name,
                    set.Values->size(), Differing(*set.Values, convert::WriteShortestDouble, convert::SearchShortestDouble),
                    near, near == 0 ? 0.0 : double(set.Values->size()) / double(near));
    }
    std::printf("  %-26s %8zu Singles, %ld differ as Singles, %ld as Singles read as Doubles\n", "random bit patterns",
                singles.size(), Differing(singles, convert::WriteShortestSingle, convert::SearchShortestSingle),
                Differing(singles, convert::WriteShortestSingleAsDouble, convert::SearchShortestSingleAsDouble));

    char out[64];
    size_t sink = 0;
    std::printf("number writing, one thread (millions per second, medians of 5 rounds; goal: the writer >= 20):\n");
    for (const TSet& set : sets) {
        if (set.Values->empty()) continue;
        const auto& values = *set.Values;
        auto rate = [&](auto write) {
            const double seconds = Median(5, [&] {
                for (double x : values) sink += static_cast<size_t>(write(x));
            });
            return 1e-6 * double(values.size()) / seconds;
        };
        const double quick = rate([&](double x) { return convert::WriteShortestDouble(x, out); });
        const double search = rate([&](double x) { return convert::SearchShortestDouble(x, out); });
        const double shortest = rate([&](double x) { return std::to_chars(out, out + sizeof out, x).ptr - out; });
        const double printf17 = rate([&](double x) { return std::snprintf(out, sizeof out, "%.17g", x); });
        const double asFloat =
            rate([&](double x) { return convert::WriteShortestSingleAsDouble(static_cast<float>(x), out); });
        std::printf("  %-26s writer %6.2f  search alone %6.2f  to_chars shortest %6.2f  %%.17g %6.2f"
                    "  (as Singles: %6.2f)\n",
                    set.Name, quick, search, shortest, printf17, asFloat);
    }
    if (sink == 1) std::puts("");

    // How often the loader's own conversion asks for another count of digits
    // than correct rounding's shortest (std::to_chars).
    long fewer = 0, more = 0, total = 0;
    for (double x : patterns) {
        if (!std::isfinite(x) || x == 0) continue;
        ++total;
        char c[64];
        const int n = convert::WriteShortestDouble(x, out);
        const int m = static_cast<int>(std::to_chars(c, c + sizeof c, x, std::chars_format::scientific).ptr - c);
        const int ours = SignificantDigits(out, n), correct = SignificantDigits(c, m);
        fewer += ours < correct;
        more += ours > correct;
    }
    std::printf("  of %ld random bit patterns the loader's conversion reads back %ld with one digit fewer, and\n"
                "  %ld only with one digit more, than correct rounding's shortest text\n",
                total, fewer, more);
}

// The dragon's coordinates as the importer gives them, for the digit check.
std::vector<double> DragonCoordinates(const std::string& ply) {
    convert::TProgress progress;
    convert::TImported imported;
    std::string error;
    if (!convert::ImportScene(ply, {}, imported, error, progress)) return {};
    return std::vector<double>(imported.Positions.begin(), imported.Positions.end());
}

}  // namespace

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    const std::string cache = argc > 1 ? argv[1] : plomtest::MeshCache();
    DigitThroughput(DragonCoordinates(cache + "/dragon.ply"));
    return 0;
}
