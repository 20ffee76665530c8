// A model's texts as info shows them, and names between UTF-8 and the wide
// form Windows takes: whatever the bytes, the text shown is characters with
// no control among them; UTF-8 stays as it is; on Windows every name comes
// back from its wide form unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tools/plom/check/QuotedText.h"
#include "tools/plom/system/ShownText.h"
#include "tools/plom/system/Utf8.h"
#ifdef _WIN32
#include "tools/plom/system/WideText.h"
#endif

namespace {

// Why text is not shown as characters without controls, or empty.
std::string Unshowable(const std::string& text) {
    for (size_t i = 0, n; i < text.size(); i += n) {
        n = plomsys::Utf8Length(text, i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (n == 0) return "not UTF-8 at byte " + std::to_string(i);
        if (c < 32 || c == 127 || (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F))
            return "a control character at byte " + std::to_string(i);
    }
    return {};
}

}  // namespace

TEST(ShownText, AnyBytesShowAsCharactersWithoutControls) {
    std::mt19937 random(20270102);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 24, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 4 == 0 ? 0x80 + random() % 0x80 : random() % 256);
        const std::string shown = plomtool::QuoteText(bytes, 200);
        ASSERT_EQ(Unshowable(shown), "") << plomtool::Quote(bytes, false, 200) << " shown as " << shown;
    }
}

TEST(ShownText, WhatEachTextShowsAs) {
    struct TCase {
        const char* Bytes;
        const char* Shown;
    };
    const TCase cases[] = {
        {"Würfel Ωμέγα 立方体 \xF0\x9F\x99\x82", "\"Würfel Ωμέγα 立方体 \xF0\x9F\x99\x82\""},  // UTF-8 throughout
        {"tab\there \"q\" \\", "\"tab\\there \\\"q\\\" \\\\\""},
        {"c1 \xC2\x9B[31m", "\"c1 \\x9B[31m\""},  // a terminal's CSI, as UTF-8
#ifdef _WIN32
        // Not UTF-8: the ANSI code page's characters (1252 under Wine here).
        {"W\xFCrfel \xA7 1", "\"Würfel § 1\""},
#else
        {"W\xFCrfel \xA7 1", "\"W\\xFCrfel \\xA7 1\""},
#endif
    };
    for (const TCase& c : cases) EXPECT_EQ(plomtool::QuoteText(c.Bytes, 200), c.Shown) << c.Bytes;
}

#ifdef _WIN32
TEST(WideNames, EveryNameComesBackFromItsWideForm) {
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::wstring wide;
        for (size_t n = random() % 12; n > 0; --n) {
            uint32_t cp = random() % 3 == 0 ? 0x10000 + random() % 0x100000 : 1 + random() % 0xFFFF;
            if (cp >= 0xD800 && cp <= 0xDFFF) cp = L'x';  // a lone half of a pair is no character
            if (cp >= 0x10000) {
                wide += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
                wide += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                wide += static_cast<wchar_t>(cp);
            }
        }
        const std::string utf8 = plomsys::Utf8(wide);
        ASSERT_TRUE(plomsys::IsUtf8(utf8));
        ASSERT_EQ(plomsys::Wide(utf8), wide);
    }
}
#endif
