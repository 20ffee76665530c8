// Windows: a file another program holds open for writing cannot be opened,
// and `plom check` says so with the system's reason.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/parser_fixture.h"
#include "tests/tools/check_output.h"

TEST(CheckTable, FileInUseByAWriter) {
    plomtest::FixtureFile file("[info]\r\nformat    = plom\r\nvertices  = 1\r\n");
    HANDLE writer = CreateFileA(file.Path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const plomtest::CheckOutput out = plomtest::RunCheck(file.Path(), 128);
    CloseHandle(writer);
    EXPECT_EQ(out.Result, 21);
    ASSERT_EQ(out.Lines.size(), 1u);
    EXPECT_EQ(out.Lines[0].rfind("FILE: error: File format error (code 21): a file that can be opened for "
                                 "reading, found the file in use by a writer: ",
                                 0),
              0u)
        << out.Lines[0];
    EXPECT_NE(out.Lines[0].find("(system code 32)"), std::string::npos) << out.Lines[0];
}
