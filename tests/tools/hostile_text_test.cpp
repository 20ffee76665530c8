// Text output that a file can not bend: a file name with a newline or an
// escape sequence stays on its line and shows no colour, and a kind of
// warning is counted in full however few of it are kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/tools/check_output.h"
#include "tools/plom/check/Warnings.h"

namespace {

std::string PrintedText(const plomtool::TCheckedFile& checked) {
    std::FILE* f = std::tmpfile();
    plomtool::PrintText(checked, f);
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

TEST(CheckText, ControlBytesInAFileNameAreEscaped) {
    const std::string name = "no\nsuch\x1b[31m\t\x7f.plom";
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(name);
    ASSERT_NE(checked.Result, 0);
    const std::string text = PrintedText(checked);
    EXPECT_EQ(text.rfind("no\\x0Asuch\\x1B[31m\\x09\\x7F.plom: error: ", 0), 0u) << text;
    for (const char c : text.substr(0, text.size() - 1))
        EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 32 && c != 127)) << text;
    EXPECT_EQ(checked.TextName(), "no\\x0Asuch\\x1B[31m\\x09\\x7F.plom");
    EXPECT_EQ(checked.ShownName(), name);  // the JSON report escapes in its own way
}

TEST(CheckText, WarningsBeyondThoseKeptAreCounted) {
    // More misspelt headers than the load keeps.
    std::string bytes = "[info]\r\nformat    = plom\r\nvertices  = 3\r\ntriangles = 1\r\n\r\n"
                        "[vertices]\r\ndim=2\r\n0 0\r\n1 0\r\n0 1\r\n\r\n";
    for (int i = 0; i < 1500; ++i) bytes += "[vertex" + std::to_string(i) + "]\r\n";
    bytes += "[triangles]\r\n0 1 2\r\n";
    const std::string path = plomtest::TempPath("many-headers.plom");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(path);
    std::remove(path.c_str());
    ASSERT_EQ(checked.Result, 0);
    EXPECT_EQ(checked.WarningCount(), 1500);
    const std::string text = PrintedText(checked);
    EXPECT_NE(text.find(": note: 1,497 more warnings of this kind [misspelt-header]\n"), std::string::npos) << text;
    EXPECT_EQ(plomtool::WarningsShownPerKind, 3u);
}

}  // namespace
