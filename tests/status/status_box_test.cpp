// A handful of loads through the system message box: its caption, text,
// single OK button, error icon and missing owner, read as the user sees them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"
#include "platform/SharedMem.h"
#include "tests/support/parser_fixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/windows/WindowDriver.h"
#include "ui/StatusMessages.h"

namespace {

using plomtest::CrLf;
using plomtest::FixtureFile;

// The defaults are the opposite of what the failed loads expect (no button, no icon, an owner), so
// a box that was never read cannot pass for a correct one.
struct SeenBox {
    std::string Text;
    int Buttons = 0;
    std::string ButtonText;
    bool HasIcon = false;
    bool HasOwner = true;
};

// Reads the box and presses its button.
SeenBox ReadAndDismiss(HWND box) {
    SeenBox seen;
    seen.HasOwner = GetWindow(box, GW_OWNER) != nullptr;
    HWND ok = nullptr;
    for (const windriver::ChildWindow& child : windriver::Children(box)) {
        // Hidden controls are left out, so Buttons counts what the user can see.
        if (!child.visible) continue;
        if (_stricmp(child.className.c_str(), "Button") == 0) {
            ++seen.Buttons;
            seen.ButtonText = child.text;
            ok = child.handle;
        } else if (_stricmp(child.className.c_str(), "Static") == 0) {
            const LONG style = GetWindowLongA(child.handle, GWL_STYLE);
            // The icon and the message are both Static controls; the type bits of the style tell
            // them apart.
            if ((style & SS_TYPEMASK) == SS_ICON) seen.HasIcon = true;
            else if (!child.text.empty()) seen.Text = child.text;
        }
    }
    // The click comes last, since the child handles go once the box closes.
    if (ok) windriver::ClickButton(ok);
    return seen;
}

// Runs the action while a second thread waits for the "PLOM" box.
template <class Action>
SeenBox ShownDuring(Action action, bool& found, DWORD timeoutMs = 5000) {
    SeenBox seen;
    {
        // The driver must be waiting before the action starts: a message box blocks the calling
        // thread until its button is pressed. The callback fills seen on the other thread, so
        // nothing reads it before Join.
        windriver::Driver driver("PLOM", [&](HWND box) { seen = ReadAndDismiss(box); }, timeoutMs);
        action();
        driver.Join();
        found = driver.Found();
    }
    return seen;
}

// Ends without an empty line, so a case can add further [info] keys, as the [strips] case does.
// Defined above FailedLoads, whose initialisers use it: within one file such objects are built in
// order.
const std::string Info = "[info]\r\nformat    = plom\r\nvertices  = 1\r\n";

struct FailedLoad {
    const char* Name;
    std::string Bytes;
    int32_t Code;
    const char* Text;
};

const FailedLoad FailedLoads[] = {
    {"lines ended by LF alone", "[info]\nformat    = plom\n", CodeBadInfo, "File format error.\r\nBad [INFO]."},
    {"dim 4", Info + "\r\n[vertices]\r\ndim=4\r\n", CodeBadVertices, "File format error.\r\nBad [VERTICES]."},
    {"invalid coordinate", Info + "\r\n[vertices]\r\ndim=1\r\n1,5\r\n", CodeIoOrFormatError, "File format error"},
    {"empty line after [strips]", Info + "strips    = 1\r\n\r\n[strips]\r\n\r\n", CodeBadStrips,
     "File format error.\r\nBad [STRIPS]."},
};

class StatusBoxFailedLoad : public ::testing::TestWithParam<FailedLoad> {};

TEST_P(StatusBoxFailedLoad, ShowsItsCodeInTheBox) {
    const FailedLoad& c = GetParam();
    FixtureFile file(c.Bytes);
    TTriStrips* model = CreateTriStrips();
    int32_t code = -1;
    bool found = false;
    const SeenBox seen = ShownDuring([&] { code = LoadTriStripFile(file.Path(), *model); }, found);
    // Released ahead of the checks, because a failing ASSERT_TRUE leaves the test body at once.
    ReleaseTriStrips(model);
    EXPECT_EQ(code, c.Code);
    ASSERT_TRUE(found);
    EXPECT_EQ(seen.Text, c.Text);
    EXPECT_EQ(seen.Buttons, 1);
    EXPECT_EQ(seen.ButtonText, "OK");
    EXPECT_TRUE(seen.HasIcon);
    EXPECT_FALSE(seen.HasOwner);
}

// CaseName keeps letters and digits only, as GoogleTest demands: "dim 4" becomes Dim4.
INSTANTIATE_TEST_SUITE_P(Cases, StatusBoxFailedLoad, ::testing::ValuesIn(FailedLoads),
                         [](const auto& info) { return plomtest::CaseName(info.param.Name); });

TEST(StatusBox, MissingFileShowsFileFormatError) {
    TTriStrips* model = CreateTriStrips();
    int32_t code = -1;
    bool found = false;
    const SeenBox seen = ShownDuring([&] { code = LoadTriStripFile("Z:\\no\\such\\file.plom", *model); }, found);
    ReleaseTriStrips(model);
    EXPECT_EQ(code, CodeIoOrFormatError);
    ASSERT_TRUE(found);
    EXPECT_EQ(seen.Text, "File format error");
}

TEST(StatusBox, SuccessShowsNoBox) {
    FixtureFile file(Info + "\r\n[vertices]\r\ndim=3\r\n1 2 3\r\n");
    TTriStrips* model = CreateTriStrips();
    int32_t code = -1;
    // Starts true, so the last check passes only if the driver reports that no box came. The
    // timeout is cut to 500 ms because no box is expected.
    bool found = true;
    ShownDuring([&] { code = LoadTriStripFile(file.Path(), *model); }, found, 500);
    ReleaseTriStrips(model);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(found);
}

TEST(StatusBox, SuccessNoticeLooksLikeAnError) {
    bool found = false;
    // Code -1 is the success notice, asked for directly here; a good load returns 0 and shows
    // nothing.
    const SeenBox seen = ShownDuring([] { ShowStatusMessage(-1); }, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(seen.Text, "File loaded");
    EXPECT_TRUE(seen.HasIcon);
    EXPECT_EQ(seen.Buttons, 1);
}

}  // namespace

int main(int argc, char** argv) {
    InstallSharedMem();
    // The control word belongs to a thread, and ShownDuring runs the loads on this one.
    SetFpuControlWord(ModuleFpuControlWord);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
