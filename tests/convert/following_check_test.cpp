// The check that follows a file while it is written: for a file written in
// uneven pieces, with pauses, whole or stopped halfway, the same verdict,
// diagnostics and kept bytes as a check of the file once it stands as it is.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "loader/ColourDraws.h"
#include "tests/support/parser_fixture.h"
#include "tools/plom/check/DiagnosticPrinter.h"
#include "tools/plom/convert/FollowingCheck.h"

namespace {

// 3,000 vertices and triangles, one of them a quad far in (a warning), and
// strips without colours (colours the check draws).
std::string MeshWithAWarning() {
    const int n = 3000;
    std::string text = "[info]\r\nformat    = plom\r\nvertices  = " + std::to_string(n) + "\r\ntriangles = " +
                       std::to_string(n) + "\r\nstrips    = 2\r\n\r\n[vertices]\r\ndim=3\r\n";
    for (int i = 0; i < n; ++i) text += std::to_string(i) + " 0.5 0.25\r\n";
    text += "[triangles]\r\n";
    for (int i = 0; i < n; ++i)
        text += std::to_string(i) + " " + std::to_string((i + 1) % n) + " " + std::to_string((i + 2) % n) +
                (i == 2500 ? " 7\r\n" : "\r\n");
    text += "[strips]\r\nlen=3\r\n0\r\n1\r\n2\r\nlen=3\r\n3\r\n4\r\n5\r\n";
    return text;
}

TEST(FollowingCheck, SeesWhatACheckOfTheWrittenFileSees) {
    const std::string text = MeshWithAWarning();
    for (const size_t stop : {text.size(), text.size() / 2}) {
        SCOPED_TRACE(stop == text.size() ? "written whole" : "stopped halfway");
        plomtest::FixtureFile file("");
        std::FILE* out = std::fopen(file.Path().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const uint32_t seed = RandSeed;  // the follower may draw before the last piece is written
        convert::TFollowingCheck following(file.Path());
        std::mt19937 random(5);
        for (size_t at = 0; at < stop;) {
            const size_t n = std::min<size_t>(stop - at, 1 + random() % 9000);
            ASSERT_EQ(std::fwrite(text.data() + at, 1, n, out), n);
            ASSERT_EQ(std::fflush(out), 0);
            at += n;
            following.File().Written(static_cast<int64_t>(at));
            if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::fclose(out);
        const plomtool::TCheckedFile followed = following.Result();
        const uint32_t followedSeed = RandSeed;
        RandSeed = seed;
        const plomtool::TCheckedFile after = plomtool::LoadAndCheck(file.Path());
        EXPECT_EQ(followed.Result, after.Result);
        EXPECT_EQ(RandSeed, followedSeed) << "the same colours drawn";
        EXPECT_EQ(plomtool::Text(followed), plomtool::Text(after));
        EXPECT_TRUE(followed.Load.Bytes() == after.Load.Bytes());
        EXPECT_EQ(followed.WarningCount(), stop == text.size() ? 1 : after.WarningCount());
    }
}

}  // namespace
