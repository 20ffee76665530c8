// The digit writer against the loader's conversion: every text reads back as
// the same bits, and no text of fewer digits would. The checks use the plain
// step-by-step conversion, the reference the reader's fast path is held to.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/PlainRealConversion.h"
#include "tools/plom/convert/plom/ShortestReal.h"

namespace {

using convert::MaxRealText;

// Stored: what the record keeps the value as, before it is taken as a Real.
template <class Real, class Stored = Real>
bool ReadsBack(const std::string& text, Real x) {
    long double v;
    if (!ConvertRealTokenPlain(text.data(), static_cast<int32_t>(text.size()), v)) return false;
    const Real stored = static_cast<Real>(static_cast<Stored>(v));
    return std::memcmp(&stored, &x, sizeof x) == 0;
}

std::string Write(double x) {
    char out[MaxRealText];
    return std::string(out, static_cast<size_t>(convert::WriteShortestDouble(x, out)));
}
std::string Write(float x) {
    char out[MaxRealText];
    return std::string(out, static_cast<size_t>(convert::WriteShortestSingle(x, out)));
}
std::string WriteAsDouble(float x) {
    char out[MaxRealText];
    return std::string(out, static_cast<size_t>(convert::WriteShortestSingleAsDouble(x, out)));
}

// Significant digits of a text: from the first digit not 0 to the last not 0.
int SignificantDigits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return static_cast<int>(digits.size());
}

// No decimal of digits - 1 significant digits near x reads back as x: the
// nearest such decimal and its neighbours in the last digit are all tried.
template <class Real, class Stored = Real>
bool NoShorterText(Real x, int digits) {
    if (digits <= 1) return true;
    const int p = digits - 1;
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", p - 1, static_cast<long double>(x));
    const std::string s = text;
    const size_t e = s.find('e');
    const std::string mantissa = s.substr(0, e), exponent = s.substr(e);
    for (int step : {-1, 1}) {
        long double m = std::strtold(mantissa.c_str(), nullptr);
        m += step * std::pow(10.0L, -(p - 1)) * (m < 0 ? -1 : 1);
        char other[64];
        std::snprintf(other, sizeof other, "%.*Lf%s", p - 1, m, exponent.c_str());
        if (ReadsBack<Real, Stored>(other, x)) return false;
    }
    return !ReadsBack<Real, Stored>(s, x);
}

struct TDoubleCase {
    double Value;
    const char* Text;  // the expected text, or null where only the bits matter
};

const TDoubleCase AwkwardDoubles[] = {
    {0.1, "0.1"},
    {-0.0, "-0"},
    {0.0, "0"},
    {1e-300, "1e-300"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
    {std::numeric_limits<double>::denorm_min(), "5e-324"},
    {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
    {std::nextafter(std::numeric_limits<double>::min(), 0.0), "2.225073858507201e-308"},  // largest subnormal
    {0.1 + 0.2, "0.30000000000000004"},
    {1.0 / 3.0, "0.3333333333333333"},
    {static_cast<double>(0.1f), "0.10000000149011612"},  // a Single widened
    {2.0 / 3.0, nullptr},
    {123456789012345678.0, "1.2345678901234568e17"},
    {1e23, "1e23"},
    {9007199254740993.0, nullptr},
    {-1.5e-310, nullptr},
    {4.35917e-320, nullptr},
    {1e22, "1e22"},
    {100.0, "100"},
    {1e-5, "0.00001"},
    {1e-6, "1e-6"},
    {std::numeric_limits<double>::infinity(), "1e5120"},
    {-std::numeric_limits<double>::infinity(), "-1e5120"},
};

const float AwkwardSingles[] = {0.1f, -0.0f, 1.0f / 3.0f, std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                                0.5104600f, 0.7870162f, 16777217.0f, 3.4e38f};

TEST(ShortestDouble, AwkwardValuesReadBackWithTheFewestDigits) {
    for (const TDoubleCase& c : AwkwardDoubles) {
        const std::string text = Write(c.Value);
        SCOPED_TRACE(text);
        EXPECT_TRUE(ReadsBack(text, c.Value));
        if (c.Text) {
            EXPECT_EQ(text, c.Text);
        }
        if (std::isfinite(c.Value) && c.Value != 0) {
            EXPECT_TRUE(NoShorterText(c.Value, SignificantDigits(text)));
        }
    }
}

TEST(ShortestSingle, AwkwardValuesReadBackWithTheFewestDigits) {
    for (float x : AwkwardSingles) {
        const std::string text = Write(x);
        SCOPED_TRACE(text);
        EXPECT_TRUE(ReadsBack(text, x));
        if (x != 0) {
            EXPECT_TRUE(NoShorterText(x, SignificantDigits(text)));
        }
    }
    EXPECT_EQ(Write(0.1f), "0.1");
    EXPECT_EQ(Write(std::numeric_limits<float>::max()), "3.4028235e38");
}

TEST(ShortestSingleAsDouble, AwkwardValuesComeBackAsTheSameSingleWithTheFewestDigits) {
    for (float x : AwkwardSingles) {
        const std::string text = WriteAsDouble(x);
        SCOPED_TRACE(text);
        EXPECT_TRUE((ReadsBack<float, double>(text, x)));
        if (x != 0) {
            EXPECT_TRUE((NoShorterText<float, double>(x, SignificantDigits(text))));
        }
    }
    // A Single widened has the Single's own digits, not the Double's 17.
    EXPECT_EQ(WriteAsDouble(0.1f), "0.1");
    EXPECT_EQ(WriteAsDouble(-123456.789f), "-123456.79");
}

// The writer (correct rounding's shortest decimal, reckoned from the
// loader's powers of ten and taken where it surely reads back, checked by the
// loader's conversion elsewhere) writes the very bytes of the digit search
// alone, for every kind of number the writers take: random bit patterns,
// every binary exponent (each its own power of ten, subnormals among them),
// coordinates, Singles widened (whose decimals often end in 5, a midpoint the
// reckoning does not settle), powers of two and the values next to short
// decimals, where a decimal lies near a rounding bound. A fresh seed each
// run, told on failure.
TEST(ShortestText, WriterWritesWhatTheSearchAloneWrites) {
    std::vector<double> doubles;
    std::vector<float> singles(std::begin(AwkwardSingles), std::end(AwkwardSingles));
    for (const TDoubleCase& c : AwkwardDoubles) doubles.push_back(c.Value);
    doubles.insert(doubles.end(), {6.02214076e23, -2.5e-320, 0.056575, -0.0503644});  // the PLOM writer's, the dragon's
    for (int e = -1074; e <= 1023; ++e) {
        const double power = std::ldexp(1.0, e);
        doubles.insert(doubles.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)});
    }
    for (int e = -149; e <= 127; ++e) {
        const float power = std::ldexp(1.0f, e);
        singles.insert(singles.end(), {power, std::nextafter(power, 0.0f), std::nextafter(power, 2 * power)});
    }
    const uint64_t seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (uint64_t exponent = 0; exponent < 0x7FF; ++exponent) {
        for (int i = 0; i < 16; ++i) {
            const uint64_t bits = exponent << 52 | (rng() & 0x800FFFFFFFFFFFFFull);
            double x;
            std::memcpy(&x, &bits, sizeof x);
            doubles.push_back(x);
        }
    }
    for (uint32_t exponent = 0; exponent < 0xFF; ++exponent) {
        for (int i = 0; i < 16; ++i) {
            const uint32_t bits = exponent << 23 | (static_cast<uint32_t>(rng()) & 0x807FFFFFu);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            singles.push_back(f);
        }
    }
    // Every decimal of one or two digits and the values around it: where one
    // lies within the loader's error of a midpoint between two values, the
    // loader may read it as the value on its far side, to which it is no
    // correctly rounded text.
    for (int exponent = -326; exponent <= 308; ++exponent) {
        for (int m = 1; m < 100; ++m) {
            if (m % 10 == 0) continue;  // the one-digit decimal once
            char text[32];
            std::snprintf(text, sizeof text, "%de%d", m, exponent);
            const double nearest = std::strtod(text, nullptr);
            doubles.insert(doubles.end(), {nearest, std::nextafter(nearest, 0.0), std::nextafter(nearest, 1e300)});
        }
    }
    for (int i = 0; i < 100000; ++i) {
        const uint64_t bits = rng();
        double x;
        float f;
        std::memcpy(&x, &bits, sizeof x);
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isnan(x)) doubles.push_back(x);
        if (!std::isnan(f)) singles.push_back(f);
        doubles.push_back(std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng));
        singles.push_back(static_cast<float>(std::uniform_real_distribution<double>(-3.0, 3.0)(rng)));
        // A short decimal, the value nearest to it and the two beside that.
        char text[64];
        const int digits = 1 + static_cast<int>(rng() % 17);
        std::snprintf(text, sizeof text, "%.*e", digits - 1,
                      std::uniform_real_distribution<double>(1.0, 10.0)(rng) *
                          std::pow(10.0, static_cast<int>(rng() % 61) - 30));
        const double nearest = std::strtod(text, nullptr);
        doubles.insert(doubles.end(), {nearest, std::nextafter(nearest, 0.0), std::nextafter(nearest, 1e300)});
        const float nearestSingle = std::strtof(text, nullptr);
        singles.insert(singles.end(), {nearestSingle, std::nextafter(nearestSingle, 0.0f),
                                       std::nextafter(nearestSingle, 1e30f)});
    }
    for (float f : singles) doubles.push_back(static_cast<double>(f));  // Singles widened, as the importer gives them
    using TWriter = int (*)(double, char*);
    using TSingleWriter = int (*)(float, char*);
    auto same = [](auto writer, auto search, auto x) {
        char a[MaxRealText], b[MaxRealText];
        return std::string(a, static_cast<size_t>(writer(x, a))) == std::string(b, static_cast<size_t>(search(x, b)));
    };
    for (double x : doubles)
        ASSERT_TRUE(same(TWriter(convert::WriteShortestDouble), TWriter(convert::SearchShortestDouble), x)) << x;
    for (float f : singles) {
        ASSERT_TRUE(same(TSingleWriter(convert::WriteShortestSingle), TSingleWriter(convert::SearchShortestSingle), f))
            << f;
        ASSERT_TRUE(same(TSingleWriter(convert::WriteShortestSingleAsDouble),
                         TSingleWriter(convert::SearchShortestSingleAsDouble), f))
            << f;
    }
}

// Whether a Single's text reads back as a Double, told without converting
// where that is sure, against converting the text: for the Double the text
// reads as, its neighbours, the Single widened, and Doubles near them; a
// fresh seed each run, told on failure.
TEST(ShortestText, SingleTextReadsAsWhatTheLoaderReads) {
    const uint64_t seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    auto plain = [](float f, double x) {
        char text[MaxRealText];
        const int length = convert::WriteShortestSingleAsDouble(f, text);
        long double back = 0;
        return ConvertRealTokenPlain(text, length, back) && static_cast<double>(back) == x;
    };
    for (int i = 0; i < 100000; ++i) {
        float f;
        if (i % 2) {
            f = static_cast<float>(std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng));
        } else {
            const uint32_t bits = static_cast<uint32_t>(rng());
            std::memcpy(&f, &bits, sizeof f);
        }
        if (!std::isfinite(f)) continue;
        char text[MaxRealText];
        const int length = convert::WriteShortestSingleAsDouble(f, text);
        long double back = 0;
        ASSERT_TRUE(ConvertRealTokenPlain(text, length, back));
        const double read = static_cast<double>(back);
        for (double x : {read, std::nextafter(read, 0.0), std::nextafter(read, 2.0 * read), static_cast<double>(f),
                         -read, read * (1 + 1e-12)})
            ASSERT_EQ(convert::SingleTextReadsAs(f, x), plain(f, x)) << f << " " << x;
    }
}

TEST(ShortestDouble, RandomBitPatternsReadBackAndAreNoLongerThan17Digits) {
    std::mt19937_64 rng(20261223);
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
        const std::string text = Write(x);
        ASSERT_TRUE(ReadsBack(text, x)) << text;
        ASSERT_LE(SignificantDigits(text), 17) << text;
        if (i % 100 == 0) {
            EXPECT_TRUE(NoShorterText(x, SignificantDigits(text))) << text;
        }
    }
}

TEST(ShortestSingle, EveryExponentReadsBack) {
    std::mt19937 rng(7);
    for (uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (int i = 0; i < 200; ++i) {
            const uint32_t bits = (exponent << 23) | (rng() & 0x807FFFFFu);
            float x;
            std::memcpy(&x, &bits, sizeof x);
            const std::string text = Write(x);
            ASSERT_TRUE(ReadsBack(text, x)) << text;
            ASSERT_LE(SignificantDigits(text), 9) << text;
        }
    }
}

TEST(ShortestDouble, NaNHasNoText) {
    char out[MaxRealText];
    EXPECT_THROW(convert::WriteShortestDouble(std::nan(""), out), std::domain_error);
}

}  // namespace
