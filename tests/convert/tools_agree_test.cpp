// check, info and convert run on one table of files and agree: on the
// verdict, and on the index base (check's warning, info's index_base and
// convert's "indices from").
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/convert/convert_fixture.h"

namespace {

using namespace convert_test;

const std::string Info = "[info]\r\nformat    = plom\r\n";
std::string Header(const std::string& counts) { return Info + "vertices  = 3\r\n" + counts + "\r\n[vertices]\r\ndim=1\r\n0 1 2\r\n"; }

// The first number the pattern's group catches in text; -1 for none.
int Caught(const std::string& text, const char* pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stoi(m[1]) : -1;
}

TEST(ToolsAgree, OnTheVerdictAndTheIndexBase) {
    struct Case {
        const char* Name;
        std::string Bytes;
        int Base;  // -1: the file does not load
        const char* Refused = nullptr;  // convert's refusal of a file that loads, up to its base
    };
    const std::vector<Case> cases = {
        {"from 0", Header("triangles = 1\r\n") + "[triangles]\r\n0 1 2\r\n", 0},
        {"from 1", Header("triangles = 1\r\n") + "[triangles]\r\n1 2 3\r\n", 1},
        // The zeros the end of the file gave count: base 0 everywhere, and so
        // index 3 names no vertex.
        {"from 1, cut short inside the triangles", Header("triangles = 3\r\n") + "[triangles]\r\n1 2 3\r\n3 2", 0,
         "error: triangle 1: index 3 names no vertex (3 vertices, counted from "},
        {"strips from 1", Header("strips    = 1\r\n") + "[strips]\r\nlen=3\r\n1\r\n2\r\n3\r\n", 1},
        {"from 1 with an index outside", Header("triangles = 2\r\n") + "[triangles]\r\n1 2 3\r\n3 4 1\r\n", 0,
         "error: triangle 1: index 3 names no vertex (3 vertices, counted from "},
        {"broken", Header("triangles = 1\r\n") + "[triangles]\r\n0 x 2\r\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string plom = PathOf("agree.plom");
        WriteFile(plom, c.Bytes);
        const TRun check = RunPlom("check '" + plom + "'");
        const TRun info = RunPlom("info --json '" + plom + "'");
        const TRun convert = RunPlom("convert '" + plom + "' '" + PathOf("agree.obj") + "'");
        if (c.Base < 0) {
            EXPECT_EQ(check.Status, 2);
            EXPECT_EQ(info.Status, 2);
            EXPECT_EQ(convert.Status, 2);
            continue;
        }
        EXPECT_NE(check.Status, 2);
        ASSERT_EQ(info.Status, 0) << info.Err;
        EXPECT_EQ(Caught(info.Out, "\"index_base\": ([01])"), c.Base) << info.Out;
        if (c.Refused) {
            EXPECT_EQ(convert.Status, 2);
            EXPECT_NE(convert.Err.find(c.Refused + std::to_string(c.Base) + ")"), std::string::npos) << convert.Err;
        } else {
            ASSERT_EQ(convert.Status, 0) << convert.Err;
            EXPECT_EQ(Caught(convert.Out, "indices from ([01])"), c.Base) << convert.Out;
        }
        const int checked = Caught(check.Out, "for index base ([01])");
        if (checked >= 0) {
            EXPECT_EQ(checked, c.Base) << check.Out;
        }
    }
}

}  // namespace
