// The words shown for each result code, and that code 0 shows nothing.
#include <gtest/gtest.h>

#include "platform/NoticeProbe.h"
#include "ui/StatusMessages.h"

namespace {

// The codes by their numbers, as the user and the host meet them: the table
// below pins what is visible from outside, so it spells the numbers out.
static_assert(CodeOk == 0 && CodeNoFileName == 1 && CodeReadError == 2 && CodeMemoryError == 3 &&
              CodeWriteError == 4 && CodeFileError == 20 && CodeIoOrFormatError == 21);
static_assert(CodeBadInfo == 22 && CodeBadVertices == 23 && CodeBadNormals == 24 &&
              CodeBadTriangles == 25 && CodeBadStrips == 26 && CodeUnknownError == 999);
static_assert(CodeFileLoaded == -1 && CodeDataStructureFilled == -2);

TEST(StatusMessages, TextOfEveryCode) {
    const struct {
        int32_t Code;
        const char* Text;
    } cases[] = {
        {1, "File name is missing"},
        {2, "Error while reading the input file"},
        {3, "Memory error"},
        {4, "Error while writing to the output file"},
        {20, "File error"},
        {21, "File format error"},
        {22, "File format error.\r\nBad [INFO]."},
        {23, "File format error.\r\nBad [VERTICES]."},
        {24, "File format error.\r\nBad [VERTICES' NORMALS]."},
        {25, "File format error.\r\nBad [TRIANGLES]."},
        {26, "File format error.\r\nBad [STRIPS]."},
        {999, "Unknown error"},
        {-1, "File loaded"},
        {-2, "Data structure filled"},
        // Unlisted codes: a capital E, unlike 999.
        {5, "Unknown Error"},
        {19, "Unknown Error"},
        {27, "Unknown Error"},
        {998, "Unknown Error"},
        {1000, "Unknown Error"},
        {-3, "Unknown Error"},
        {INT32_MIN, "Unknown Error"},
        {INT32_MAX, "Unknown Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.Code));
        NoticeProbe::Recorded().clear();
        ShowStatusMessage(c.Code);
        ASSERT_EQ(NoticeProbe::Recorded().size(), 1u);
        EXPECT_EQ(NoticeProbe::Recorded()[0].Caption, "PLOM");
        EXPECT_EQ(NoticeProbe::Recorded()[0].Text, c.Text);
    }
    NoticeProbe::Recorded().clear();
}

TEST(StatusMessages, SuccessShowsNothing) {
    NoticeProbe::Recorded().clear();
    ShowStatusMessage(0);
    EXPECT_TRUE(NoticeProbe::Recorded().empty());
}

}  // namespace
