// The window driver against a window the system builds: a message box.
#include <gtest/gtest.h>

#include "tests/support/windows/WindowDriver.h"

using namespace windriver;

TEST(WindowDriver, FindsReadsCapturesAndPressesAMessageBox) {
    std::string text, button;
    bool captured = false;
    Driver driver("Driver check", [&](HWND box) {
        for (const ChildWindow& w : Children(box))
            if (w.className == "Static" && !w.text.empty()) text = w.text;
        HWND ok = FindChild(box, "Button", "OK");
        button = ok ? WindowText(ok) : "";
        captured = CaptureToPng(box, ProgramDirectory() + "driver-check.png");
        if (ok) ClickButton(ok);
    });
    int result = MessageBoxA(nullptr, "Hello from the box", "Driver check", MB_OK | MB_ICONERROR);
    driver.Join();
    EXPECT_TRUE(driver.Found());
    EXPECT_EQ(result, IDOK);  // the click, not the driver's closing fallback
    EXPECT_EQ(text, "Hello from the box");
    EXPECT_EQ(button, "OK");
    EXPECT_TRUE(captured);
}
