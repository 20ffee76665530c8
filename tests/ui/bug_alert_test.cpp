// The bug alert, driven from a second thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "contract/Version.h"
#include "tests/support/windows/WindowDriver.h"
#include "ui/bug.h"

using namespace windriver;

namespace {

const char* const kCaption = "Bug alert!";
// Serves both as the argument of ShowBugAlert and as the text by which the label is found, so the
// two must stay the same string.
const char* const kModuleText = "PlomLoader version " PLOM_VERSION_TEXT " (" PLOM_VERSION_DATE ")";

// The arguments of one mail request. The texts are copied into strings, so they can be checked
// after the call has returned.
struct MailCall {
    void* owner;
    std::string operation, file;
    int show;
};
std::vector<MailCall> mailCalls;

// Takes the place of MailRequest during a test and only notes the call, so clicking the link
// starts nothing outside the program.
void RecordMail(void* owner, const char* operation, const char* file, int show) {
    mailCalls.push_back({owner, operation, file, show});
}

// Swaps the global mail hook for the recorder around each test and puts the former one back, so no
// test leaves its hook to the next.
class BugAlert : public ::testing::Test {
protected:
    void SetUp() override {
        saved = MailRequest;
        MailRequest = RecordMail;
        // The list is global and outlives a test, so calls noted by an earlier one must go first.
        mailCalls.clear();
    }
    void TearDown() override { MailRequest = saved; }
    MailRequestFunction saved = nullptr;
};

HWND Label(HWND form, const char* text) { return FindChild(form, "Static", text); }

// The driver's function works while the form is open and mostly copies what it sees into locals;
// the checks follow after Join(), when the form is gone and the other thread no longer writes
// them. Whatever needs a live window must therefore be read inside that function.
TEST_F(BugAlert, FormLayoutFontsPictureAndScreenshot) {
    RECT client{}, window{};
    LONG style = 0, exStyle = 0, memoStyle = 0;
    std::vector<ChildWindow> children;
    FontInfo label1, lModule, label2, label4, memo;
    RECT label2Rect{}, label4Rect{};
    COLORREF corner = 0, middle = 0;
    HWND focusAtStart = nullptr, closeButton = nullptr, focusAfterTab = nullptr, memoWindow = nullptr;
    Driver driver(kCaption, [&](HWND form) {
        client = ClientRect(form);
        window = ScreenRect(form);
        style = GetWindowLongA(form, GWL_STYLE);
        exStyle = GetWindowLongA(form, GWL_EXSTYLE);
        children = Children(form);
        label1 = FontOf(Label(form, "There's probably a bug in module:"));
        lModule = FontOf(Label(form, kModuleText));
        HWND l2 = Label(form, "Please send an e-mail with the bug description and, VEXO scheme, ");
        HWND l4 = Label(form, "e-mail");
        label2 = FontOf(l2);
        label4 = FontOf(l4);
        label2Rect = ScreenRect(l2);
        label4Rect = ScreenRect(l4);
        memoWindow = FindChild(form, "Edit", nullptr);
        memo = FontOf(memoWindow);
        memoStyle = GetWindowLongA(memoWindow, GWL_STYLE);
        closeButton = FindChild(form, "Button", "Close");
        focusAtStart = FocusedWindow(form);
        CaptureToPng(form, ProgramDirectory() + "bug-alert.png");
        // The picture's background lets the panel show through.
        RECT image = ScreenRect(FindChild(form, "TImage", nullptr));
        // The device context of the whole screen takes screen coordinates, which is what the
        // picture's rectangle holds.
        HDC screen = GetDC(nullptr);
        // The bottom edge of a RECT lies outside it, so bottom - 1 is the picture's last row.
        corner = GetPixel(screen, image.left, image.bottom - 1);
        // The picture is 84 by 80 (4 to 88 and 4 to 84), so this point lies close to its middle.
        middle = GetPixel(screen, image.left + 42, image.top + 45);
        ReleaseDC(nullptr, screen);
        PressKey(form, VK_TAB);
        // The key is handled by the form's own thread; the pause gives the focus time to move
        // before it is read.
        Sleep(60);
        focusAfterTab = FocusedWindow(form);
        // Closing comes last, as the window handles used above are of no use once the form is
        // gone.
        ClickButton(closeButton);
    });
    ShowBugAlert(kModuleText, {"where: PLOMLoader_MAIN_MODULE_FUNC", "part: building the output list"});
    driver.Join();
    // Without a form the locals still hold their starting values, and the checks below would say
    // nothing.
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(FindWindowA(nullptr, kCaption), nullptr);  // destroyed

    EXPECT_EQ(client.right, 442);
    EXPECT_EQ(client.bottom, 362);
    EXPECT_EQ(window.left, 366);
    EXPECT_EQ(window.top, 164);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(style & WS_CAPTION);
    // The mask is false only when both bits are clear: no system menu and no border to resize by.
    EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME));

    struct Place { const char* cls; const char* text; RECT r; };
    // Rectangles are relative to the parent. The second panel is 436 - 6 = 430 wide and 350 high,
    // so the panels inside it, from 1 to 429 across and down to 349, leave one pixel at its edges.
    const Place expected[] = {
        {"TPanel", "", {0, 0, 442, 362}},       {"TPanel", "", {6, 6, 436, 356}},
        {"TPanel", "", {1, 1, 429, 89}},        {"TImage", "", {4, 4, 88, 84}},
        {"Button", "Close", {344, 8, 419, 33}}, {"TPanel", "", {1, 89, 429, 349}},
        {"Edit", "where: PLOMLoader_MAIN_MODULE_FUNC\r\npart: building the output list", {6, 6, 422, 254}},
    };
    // Walks the children once, with k at the place awaited next, so the order of the table
    // matters.
    size_t k = 0;
    for (const ChildWindow& c : children) {
        // Ends the walk before expected[k] could be read past the table.
        if (k == std::size(expected)) break;
        // Children of another class, such as the labels, are passed over; the next child of the
        // awaited class must match in text and place.
        if (c.className != expected[k].cls) continue;
        SCOPED_TRACE(c.className + " #" + std::to_string(k));
        EXPECT_EQ(c.text, expected[k].text);
        EXPECT_EQ(c.inParent.left, expected[k].r.left);
        EXPECT_EQ(c.inParent.top, expected[k].r.top);
        EXPECT_EQ(c.inParent.right, expected[k].r.right);
        EXPECT_EQ(c.inParent.bottom, expected[k].r.bottom);
        ++k;
    }
    // A control that is absent or out of order leaves k short of the table's size.
    EXPECT_EQ(k, std::size(expected));

    // Labels at their places, sized to their text.
    const struct { const char* text; int left, top; } labels[] = {
        {"There's probably a bug in module:", 96, 8}, {kModuleText, 144, 24},
        {"Please send an e-mail with the bug description and, VEXO scheme, ", 96, 40},
        {"and input data, if possible. ", 96, 56}, {"e-mail", 172, 40},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.text);
        // Without this flag a label that is absent would run no check at all and pass.
        bool found = false;
        for (const ChildWindow& c : children)
            if (c.className == "Static" && c.text == l.text) {
                found = true;
                EXPECT_EQ(c.inParent.left, l.left);
                EXPECT_EQ(c.inParent.top, l.top);
                EXPECT_EQ(c.inParent.bottom - c.inParent.top, 13);
            }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(label1.weight, FW_BOLD);
    EXPECT_EQ(lModule.weight, FW_BOLD);
    EXPECT_EQ(label2.face, "MS Sans Serif");
    // In a Windows font a negative height measures the characters, not the whole cell.
    EXPECT_EQ(label2.height, -11);
    EXPECT_EQ(label2.weight, FW_NORMAL);
    EXPECT_TRUE(label4.underline);
    EXPECT_EQ(memo.face, "MS Sans Serif");
    // The link lies on the sentence's line, inside it.
    EXPECT_EQ(label4Rect.top, label2Rect.top);
    EXPECT_GT(label4Rect.left, label2Rect.left);
    EXPECT_LT(label4Rect.right, label2Rect.right);
    // An editable, word-wrapping memo without scroll bars.
    EXPECT_TRUE(memoStyle & ES_MULTILINE);
    // A multiline edit control wraps its words only when ES_AUTOHSCROLL is absent, so this mask
    // covers the wrapping as well as the scroll bars.
    EXPECT_FALSE(memoStyle & (ES_READONLY | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL));
    // Tab order: Close, then the memo.
    EXPECT_EQ(focusAtStart, closeButton);
    EXPECT_EQ(focusAfterTab, memoWindow);
    // The corner must show the panel's colour through the picture, while the middle must differ,
    // which shows that something was drawn there.
    EXPECT_EQ(corner, GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(middle, GetSysColor(COLOR_BTNFACE));
}

// Width of `text` in the font the label draws with.
int TextWidth(HWND label, const std::string& text) {
    HDC dc = GetDC(label);
    // A fresh device context has the system's default font, so the label's own must be selected
    // before measuring.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The former font goes back before the release, so the label's font is not left selected.
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return size.cx;
}

// The layout's fixed places fit the font it was designed for: the link lies
// exactly over the sentence's word "e-mail", and the module's name and
// version end before the Close button.
TEST_F(BugAlert, TheDesignedFontFitsTheFixedPlaces) {
    RECT sentence{}, link{}, module{}, close{};
    int before = 0, word = 0;
    Driver driver(kCaption, [&](HWND form) {
        HWND l2 = Label(form, "Please send an e-mail with the bug description and, VEXO scheme, ");
        HWND l4 = Label(form, "e-mail");
        sentence = ScreenRect(l2);
        link = ScreenRect(l4);
        module = ScreenRect(Label(form, kModuleText));
        close = ScreenRect(FindChild(form, "Button", "Close"));
        // The width of the words before "e-mail" tells where that word starts within the sentence,
        // and so where the link's left edge must lie.
        before = TextWidth(l2, "Please send an ");
        word = TextWidth(l2, "e-mail");
        ClickButton(FindChild(form, "Button", "Close"));
    });
    ShowBugAlert(kModuleText, {});
    driver.Join();
    ASSERT_TRUE(driver.Found());
    // The two labels are separate windows, so a different font or wording would shift the word
    // away from under the link.
    EXPECT_EQ(link.left, sentence.left + before);
    EXPECT_EQ(link.right - link.left, word);
    EXPECT_LE(module.right, close.left);
}

TEST_F(BugAlert, DetailLinesStandOnLinesOfTheirOwn) {
    const struct { std::vector<std::string> lines; const char* memo; } cases[] = {
        {{}, ""},
        {{"where: PLOMLoader_MAIN_MODULE_FUNC", "part: output list"},
         "where: PLOMLoader_MAIN_MODULE_FUNC\r\npart: output list"},
    };
    // Each case opens a form of its own, with a driver made before the call that shows it.
    for (const auto& c : cases) {
        std::string memo, module;
        LRESULT lineCount = 0;
        Driver driver(kCaption, [&](HWND form) {
            HWND edit = FindChild(form, "Edit", nullptr);
            memo = WindowText(edit);
            lineCount = SendMessageA(edit, EM_GETLINECOUNT, 0, 0);
            // The label is looked up by its place, 144 across and 24 down, because its text is
            // what is being tested.
            for (const ChildWindow& w : Children(form))
                if (w.className == "Static" && w.inParent.left == 144 && w.inParent.top == 24) module = w.text;
            ClickButton(FindChild(form, "Button", "Close"));
        });
        ShowBugAlert("TriStrip", c.lines);
        driver.Join();
        EXPECT_EQ(memo, c.memo);
        // An empty edit control still reports one line. Otherwise the count equals the details
        // given, which also shows that neither of them wrapped.
        EXPECT_EQ(lineCount, c.lines.empty() ? 1 : static_cast<LRESULT>(c.lines.size()));
        EXPECT_EQ(module, "TriStrip");  // "module" replaced entirely
    }
}

TEST_F(BugAlert, TheMailLinkAsksForANewMessageAndTheFormStaysOpen) {
    bool openAfterClick = false;
    HWND form = nullptr;
    HCURSOR linkCursor = nullptr;
    Driver driver(kCaption, [&](HWND f) {
        form = f;
        HWND link = FindChild(f, "Static", "e-mail");
        ClickAt(link);
        // Waits up to two seconds for the request. The difference of two tick counts is unsigned
        // and stays right when the counter wraps round.
        DWORD start = GetTickCount();
        while (mailCalls.empty() && GetTickCount() - start < 2000) Sleep(10);
        // A form that closed on the click would need a moment to do so; the pause lets that show
        // in the next line.
        Sleep(100);
        openAfterClick = IsWindowVisible(f) != FALSE;
        // The cursor the link asks for.
        RECT r = ScreenRect(link);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Posting the move as well as placing the pointer makes the label handle a mouse move even
        // if the pointer was there already.
        PostMessageA(link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        Sleep(100);
        CURSORINFO ci{};
        // GetCursorInfo fails unless the size is filled in first; linkCursor would then stay null
        // and the last check would fail.
        ci.cbSize = sizeof ci;
        if (GetCursorInfo(&ci)) linkCursor = ci.hCursor;
        ClickButton(FindChild(f, "Button", "Close"));
    });
    ShowBugAlert(kModuleText, {"where: here", "part: this"});
    driver.Join();
    EXPECT_TRUE(openAfterClick);
    // The size is asserted because the lines below index the first call; it also shows that one
    // click asks only once.
    ASSERT_EQ(mailCalls.size(), 1u);
    EXPECT_EQ(mailCalls[0].owner, form);
    EXPECT_EQ(mailCalls[0].operation, "open");
    EXPECT_EQ(mailCalls[0].file, std::string("mailto:") + BugReportAddress);
    EXPECT_EQ(mailCalls[0].show, SW_SHOWNORMAL);
    // System cursors are shared, so loading the hand again gives the same handle and the two can
    // be compared.
    EXPECT_EQ(linkCursor, LoadCursor(nullptr, IDC_HAND));
}

// Ends the form by a close message instead of the button, which matters because it has no system
// menu to close it from.
TEST_F(BugAlert, ASystemCloseEndsItToo) {
    Driver driver(kCaption, [&](HWND form) { SendClose(form); });
    ShowBugAlert(kModuleText, {"where: here"});
    driver.Join();
    EXPECT_TRUE(driver.Found());
    EXPECT_EQ(FindWindowA(nullptr, kCaption), nullptr);
}

}  // namespace
