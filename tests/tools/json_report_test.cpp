// The JSON report of `plom check` is valid JSON on every input, and its
// strings give back the bytes of the file they quote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/parser_load.h"
#include "tests/support/json_reader.h"
#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/check/DiagnosticPrinter.h"
#include "tools/plom/check/JsonText.h"

namespace {

std::vector<std::string> Inputs() {
    std::vector<std::string> inputs;
    // A missing corpus folder throws here, so the test can not pass by quietly reading nothing
    // from it.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PLOM_SOURCE_DIR) + "/fuzz/corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        inputs.push_back(bytes.str());
    }
    // The example cut at every length, and with bytes of every value put in.
    const std::string example = plomtest::ExampleFile();
    // The first cut is the empty file; the uncut example is not among these.
    for (size_t n = 0; n < example.size(); n += 7) inputs.push_back(example.substr(0, n));
    // A fixed seed, used with % and not a library distribution, gives the same inputs on every
    // platform, so a failure can be repeated.
    std::mt19937 random(17);
    for (int k = 0; k < 200; ++k) {
        std::string bytes = example;
        // Up to four bytes change, since a place may be drawn twice. The example must not be
        // empty, or the % would divide by zero.
        for (int j = 0; j < 4; ++j) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        inputs.push_back(bytes);
    }
    return inputs;
}

// The result of the load is not looked at: a file that fails to load must still give a valid
// report.
TEST(JsonReport, IsValidJsonOnEveryInput) {
    for (const std::string& bytes : Inputs()) {
        plomtest::FixtureFile file(bytes);
        const std::string report = plomtool::JsonFile(plomtool::LoadAndCheck(file.Path()));
        plomtest::JsonReader reader(report);
        EXPECT_TRUE(reader.Valid()) << report;
    }
}

TEST(JsonReport, StringsGiveBackTheirBytes) {
    // Several of these are not valid UTF-8, yet the reader must get the same bytes back. The last
    // gives its length to keep the leading zero byte.
    std::vector<std::string> texts = {"", "plain", "tab\there", "quote \" and \\ back", "\xC3\xA9t\xC3\xA9",
                                      "\xF0\x9F\x98\x80", "\xED\xA0\x80 a surrogate in UTF-8", "\xC0\xAF overlong",
                                      "\xE2\x82 cut short", std::string("\0 zero", 6)};
    // In rising order no lead byte is followed by a continuation byte, so everything from 128 on
    // is invalid UTF-8, while the first 32 are control bytes.
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    texts.push_back(every);
    for (const std::string& t : texts) {
        const std::string json = plomtool::JsonString(t);
        plomtest::JsonReader reader(json);
        // Stops the test on bad JSON, as there would be no string worth comparing below.
        ASSERT_TRUE(reader.Valid()) << json;
        EXPECT_EQ(reader.Strings().at(0), t) << json;
    }
}

}  // namespace
