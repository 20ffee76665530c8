// "Did you mean": slips of the keyboard find their word; other words none.
#include <gtest/gtest.h>

#include "tools/plom/cli/NearestWord.h"

namespace {

TEST(NearestWord, SlipsFindTheirWordAndStrangersNone) {
    const std::vector<std::string> options = {"--normals", "--name", "--no-clobber", "--json", "--quiet", "--strips"};
    const std::vector<std::string> commands = {"check", "info", "fix", "convert"};
    const struct {
        const char* Given;
        const std::vector<std::string>* Candidates;
        const char* Meant;
    } cases[] = {
        {"--nromals", &options, "--normals"},  // two letters swapped
        {"--normal", &options, "--normals"},   // one left out
        {"--nane", &options, "--name"},        // one wrong
        {"--jsno", &options, "--json"},
        {"--stirps", &options, "--strips"},
        {"-normals", &options, "--normals"},  // dashes carry no letters
        {"chekc", &commands, "check"},
        {"conver", &commands, "convert"},
        {"fxi", &commands, "fix"},
        {"--bogus", &options, ""},
        {"--x", &options, ""},
        {"render", &commands, ""},
        {"", &commands, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plomtool::NearestWord(c.Given, *c.Candidates), c.Meant) << c.Given;
}

}  // namespace
