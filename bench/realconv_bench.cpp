// Prints how many real tokens per second the conversion takes: the plain
// digit-by-digit extended accumulation against the integer fast path, the
// in-place conversion of short tokens (with the collected one for the rest),
// and the whole ReadReal over a file of the same tokens.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "loader/LineReader.h"
#include "loader/RealConversion.h"
#include "platform/FpuControl.h"
#include "tests/support/PlainRealConversion.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Token sets shaped like mesh files: short coordinates, long printed
// doubles, and 19 to 21 significant digits with exponents.
std::vector<std::string> MakeTokens(int kind, int count) {
    std::mt19937_64 rng(1234 + kind);
    std::vector<std::string> tokens;
    tokens.reserve(static_cast<size_t>(count));
    char text[80];
    for (int i = 0; i < count; ++i) {
        const double x = std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng);
        switch (kind) {
        case 0: std::snprintf(text, sizeof text, "%.6f", x); break;
        case 1: std::snprintf(text, sizeof text, "%.17g", x); break;
        default: std::snprintf(text, sizeof text, "%.20Le", static_cast<long double>(x)); break;
        }
        tokens.emplace_back(text);
    }
    return tokens;
}

template <class Convert>
double TokensPerSecond(const std::vector<std::string>& tokens, Convert convert, long double& sink) {
    const int rounds = 5;
    const auto start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (const std::string& t : tokens) {
            long double v;
            convert(t.data(), static_cast<int32_t>(t.size()), v);
            sink += v;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return rounds * static_cast<double>(tokens.size()) / seconds;
}

// The in-place path as the reader takes it: the token's terminating byte 0
// ends it, and a token it leaves is converted the full way.
bool ConvertInPlace(const char* token, int32_t length, long double& value) {
    const char* p = token;
    value = ConvertShortRealToken(p, token + length + 1);
    return p != token || ConvertRealToken(token, length, value);
}

double ReadRealPerSecond(const std::vector<std::string>& tokens, long double& sink) {
    // In a folder of our own, which no one else can have or foresee.
    const std::string file = plomtest::TempPath("tokens.txt");
    const char* path = file.c_str();
    {
        FILE* f = std::fopen(path, "wb");
        if (!f) return 0;
        for (size_t i = 0; i < tokens.size(); ++i)
            std::fprintf(f, "%s%s", tokens[i].c_str(), i % 3 == 2 ? "\r\n" : " ");
        std::fclose(f);
    }
    const auto start = Clock::now();
    TLineReader reader;
    reader.Open(path);
    for (size_t i = 0; i < tokens.size(); ++i) sink += reader.ReadReal();
    reader.Close();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::remove(path);
    return static_cast<double>(tokens.size()) / seconds;
}

}  // namespace

int main() {
    SetFpuControlWord(ModuleFpuControlWord);
    const char* names[] = {"%.6f coordinates", "%.17g doubles", "21-digit with exponent"};
    long double sink = 0;
    std::printf("%-24s %16s %16s %8s %16s %8s %18s\n", "tokens", "plain tok/s", "fast tok/s", "ratio", "in-place tok/s",
                "ratio", "ReadReal tok/s");
    for (int kind = 0; kind < 3; ++kind) {
        const std::vector<std::string> tokens = MakeTokens(kind, 1000000);
        const double plain = TokensPerSecond(tokens, ConvertRealTokenPlain, sink);
        const double fast = TokensPerSecond(tokens, ConvertRealToken, sink);
        const double inPlace = TokensPerSecond(tokens, ConvertInPlace, sink);
        const double reader = ReadRealPerSecond(tokens, sink);
        std::printf("%-24s %16.0f %16.0f %8.2f %16.0f %8.2f %18.0f\n", names[kind], plain, fast, fast / plain, inPlace,
                    inPlace / plain, reader);
    }
    std::fprintf(stderr, "(checksum %Lg)\n", sink);
    return 0;
}
