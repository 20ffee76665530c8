// The file selection dialog, driven from a second thread over a small tree:
//   tree: a.plom, B.PLOM, .hidden.plom (hidden), notes.txt, x.plom (a directory)
//   tree\sub: c.plom, deeper (a directory)
// and, on drive C:, C:\plomdlg-root.plom and C:\plomdlg-other\d.plom.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "contract/Exceptions.h"
#include "tests/support/CaseName.h"
#include "tests/support/windows/WindowDriver.h"
#include "ui/PLOMLoader_SetupDlg.h"

using namespace windriver;
using Strings = std::vector<std::string>;

namespace {

// The driver waits for a window with this caption and the preselection tests look the form up by
// it, so it has to match the form's caption to the letter.
const char* const kCaption = "PLOMLoader Setup";

// GetCurrentDirectoryA returns the length without the closing null when the path fits, so n bytes
// are exactly the text. A directory longer than the buffer is not expected here.
std::string Cwd() {
    char buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
    return std::string(buf, n);
}

// Writes 8 bytes: the six of "[info]" and a CR LF. The dialog tests look at names, not at
// contents. A failed ASSERT leaves this helper alone, and its caller carries on with the next
// file.
void WriteFixture(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written;
    WriteFile(h, "[info]\r\n", 8, &written, nullptr);
    CloseHandle(h);
}

// The dialog's own windows, found by class in creation order.
struct SetupWindows {
    // The initializers follow this order of declaration. Both list boxes have the same class and
    // are told apart by creation order alone: number 0 is the directory list, number 1 the file
    // list.
    HWND form, dirList, drives, ok, files;
    explicit SetupWindows(HWND f)
        : form(f), dirList(NthChild(f, "ListBox", 0)), drives(NthChild(f, "ComboBox", 0)),
          ok(FindChild(f, "Button", "OK")), files(NthChild(f, "ListBox", 1)) {}
    // A negative index means that nothing is selected, which reads as an empty string. The test
    // comes first because a negative index cast to size_t would lie far outside the items.
    std::string SelectedFile() const {
        int i = SelectedIndex(files);
        return i < 0 ? "" : Items(files)[static_cast<size_t>(i)];
    }
    std::string CurrentDirEntry() const {
        int i = SelectedIndex(dirList);
        return i < 0 ? "" : Items(dirList)[static_cast<size_t>(i)];
    }
};

// The tree is made once and shared by the tests, while the current directory belongs to the whole
// process and is put back after each test. A test may therefore move about freely but must leave
// the files as they are.
class SetupDialog : public ::testing::Test {
protected:
    static std::string tree, sub, other;

    static void SetUpTestSuite() {
        // The tree lies beside the test program and the other folder on drive C:, so that changing
        // drives can be tried when the program itself stands on another drive.
        tree = ProgramDirectory() + "setup-tree";
        sub = tree + "\\sub";
        other = "C:\\plomdlg-other";
        // Parents stand before their children, because CreateDirectoryA makes just the last part
        // of a path. Its result is not looked at: a directory left by an earlier run is used
        // again.
        for (const std::string& d : {tree, sub, sub + "\\deeper", tree + "\\x.plom", tree + "\\.hidden-dir", other})
            CreateDirectoryA(d.c_str(), nullptr);
        for (const std::string& f : {tree + "\\a.plom", tree + "\\B.PLOM", tree + "\\.hidden.plom",
                                     tree + "\\notes.txt", sub + "\\c.plom", other + "\\d.plom",
                                     std::string("C:\\plomdlg-root.plom")})
            WriteFixture(f);
        // A dot file is hidden under Wine already; say so on Windows too.
        SetFileAttributesA((tree + "\\.hidden.plom").c_str(), FILE_ATTRIBUTE_HIDDEN);
        // The directory gets the hidden attribute too, so that a test can show the directory list
        // keeping what the file list leaves out.
        SetFileAttributesA((tree + "\\.hidden-dir").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    }
    static void TearDownTestSuite() {
        // What was put on drive C: goes away again, while the tree beside the program stays. The
        // file has to go before its folder, since RemoveDirectoryA takes an empty directory only.
        DeleteFileA("C:\\plomdlg-root.plom");
        DeleteFileA((other + "\\d.plom").c_str());
        RemoveDirectoryA(other.c_str());
    }

    void SetUp() override {
        // Must be read before the change below, or TearDown would return to the tree instead of
        // where the program started.
        saved = Cwd();
        ASSERT_TRUE(SetCurrentDirectoryA(tree.c_str()));
        // The drive's own current directory too, as a chdir of the host does.
        const char drive[] = {'=', tree[0], ':', '\0'};
        // Windows keeps the current directory of a drive in a variable named after it, such as
        // "=D:" for a tree on D:. SetCurrentDirectoryA does not write it, and a change of drive
        // would otherwise find an old value or none.
        SetEnvironmentVariableA(drive, tree.c_str());
    }
    void TearDown() override { SetCurrentDirectoryA(saved.c_str()); }

    std::string saved;
};

std::string SetupDialog::tree, SetupDialog::sub, SetupDialog::other;

// ShowModal blocks this thread, so what needs the living form is read in the driver's callback on
// the other thread. The callback stores into locals, and the checks come after Join, when no other
// thread writes to them.
TEST_F(SetupDialog, FormLayoutFontAndScreenshot) {
    RECT client{}, window{};
    LONG style = 0, exStyle = 0;
    std::vector<ChildWindow> children;
    FontInfo font;
    Driver driver(kCaption, [&](HWND form) {
        client = ClientRect(form);
        window = ScreenRect(form);
        style = GetWindowLongA(form, GWL_STYLE);
        exStyle = GetWindowLongA(form, GWL_EXSTYLE);
        children = Children(form);
        font = FontOf(SetupWindows(form).ok);
        // A selected file makes the picture show the list in use; no check below depends on it.
        SelectItem(SetupWindows(form).files, 0);
        CaptureToPng(form, ProgramDirectory() + "setup-dialog.png");
        SendClose(form);
    });
    TSetDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 2);  // a system close
    driver.Join();
    // Without the form the callback never ran, and the checks below would compare values that were
    // never filled in.
    ASSERT_TRUE(driver.Found());

    EXPECT_EQ(client.right, 326);
    EXPECT_EQ(client.bottom, 173);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    // A single border: neither a dialog frame nor a tool window's.
    EXPECT_TRUE(style & WS_BORDER);
    EXPECT_FALSE(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW));
    // Centred on the screen.
    EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
    // Halving whole numbers loses up to half a pixel on either side, hence the tolerance of 2.
    EXPECT_NEAR((window.top + window.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
    EXPECT_EQ(font.face, "MS Sans Serif");
    EXPECT_EQ(font.height, -11);

    // Every control, in creation (tab) order, at its place in its parent.
    struct Place { const char* cls; const char* text; RECT r; };
    // A null text is not compared, as the combo box shows whatever drive is current. The inner
    // panel leaves a margin of 6 on all sides: 326 - 6 = 320 across and 173 - 6 = 167 down.
    const Place expected[] = {
        {"TPanel", "", {0, 0, 326, 173}},      {"TPanel", "", {6, 6, 320, 167}},
        {"ListBox", "", {8, 8, 153, 129}},     {"ComboBox", nullptr, {8, 134, 153, 153}},
        {"Button", "OK", {160, 134, 305, 153}}, {"ListBox", "", {160, 8, 305, 129}},
    };
    ASSERT_GE(children.size(), std::size(expected));
    size_t k = 0;
    // k moves on only when a child has the class expected next, so additional windows between two
    // controls are passed over. A control that is missing or out of order keeps k from reaching 6,
    // which the check after the loop reports.
    for (const ChildWindow& c : children) {
        if (k == std::size(expected) || c.parent == nullptr) break;
        if (c.className != expected[k].cls) continue;  // e.g. a combo's own parts
        SCOPED_TRACE(c.className + " #" + std::to_string(k));
        if (expected[k].text) {
            EXPECT_EQ(c.text, expected[k].text);
        }
        EXPECT_EQ(c.inParent.left, expected[k].r.left);
        EXPECT_EQ(c.inParent.top, expected[k].r.top);
        EXPECT_EQ(c.inParent.right, expected[k].r.right);
        EXPECT_EQ(c.inParent.bottom, expected[k].r.bottom);
        ++k;
    }
    EXPECT_EQ(k, std::size(expected));
}

// Walks from setup-tree into "sub", up again and back down, then confirms with a file selected.
// The lists are copied after each step because the next double click fills them anew.
TEST_F(SetupDialog, ListsEnterASubdirectoryByDoubleClickAndConfirmWithOK) {
    Strings firstFiles, firstDirs, subFiles, subDirs, upFiles, drives;
    std::string current, subCurrent, drive;
    Driver driver(kCaption, [&](HWND form) {
        SetupWindows w(form);
        firstFiles = Items(w.files);
        firstDirs = Items(w.dirList);
        current = w.CurrentDirEntry();
        drives = Items(w.drives);
        // drives must be filled before this line. A missing selection gives an empty text, which
        // fails the comparison with the tree's drive below instead of reading outside the list.
        drive = SelectedIndex(w.drives) < 0 ? "" : drives[static_cast<size_t>(SelectedIndex(w.drives))];
        // The position is looked up by name each time, since the entries above "sub" depend on how
        // deep the program's directory lies.
        DoubleClickItem(w.dirList, IndexOf(w.dirList, "sub"));
        subFiles = Items(w.files);
        subDirs = Items(w.dirList);
        subCurrent = w.CurrentDirEntry();
        // Up to a directory on the way, and down again.
        DoubleClickItem(w.dirList, IndexOf(w.dirList, "setup-tree"));
        upFiles = Items(w.files);
        DoubleClickItem(w.dirList, IndexOf(w.dirList, "sub"));
        SelectItem(w.files, IndexOf(w.files, "c.plom"));
        ClickButton(w.ok);
    });
    TSetDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 1);
    driver.Join();
    ASSERT_TRUE(driver.Found());

    // No hidden file, no directory "x.plom", nothing of another extension.
    EXPECT_EQ(firstFiles, (Strings{"a.plom", "B.PLOM"}));
    // The way down, the current directory, then its subdirectories.
    ASSERT_GE(firstDirs.size(), 3u);
    // The first three characters are the drive's root, for example "D:\" of "D:\build\setup-tree".
    EXPECT_EQ(firstDirs[0], tree.substr(0, 3));
    EXPECT_EQ(current, "setup-tree");
    // A hidden directory is still a subdirectory; the file list's rule is for files.
    EXPECT_EQ(Strings(firstDirs.end() - 3, firstDirs.end()), (Strings{".hidden-dir", "sub", "x.plom"}));
    EXPECT_EQ(subFiles, (Strings{"c.plom"}));
    EXPECT_EQ(subCurrent, "sub");
    // With n entries above setup-tree, the first view has n + 4: setup-tree and its three
    // subdirectories. This one has n + 3: setup-tree, "sub" and "deeper".
    EXPECT_EQ(subDirs.back(), "deeper");
    // setup-tree now on the way, ".hidden-dir" and "x.plom" gone, "deeper" added
    EXPECT_EQ(subDirs.size() + 1, firstDirs.size());
    EXPECT_EQ(upFiles, firstFiles);
    // Drives in letter order, lower case; this one selected.
    ASSERT_FALSE(drives.empty());
    // A drive's entry may go on with a label after its letter and colon, so just these two
    // characters are compared.
    const std::string treeDrive{static_cast<char>(tolower(tree[0])), ':'};
    EXPECT_EQ(drive.substr(0, 2), treeDrive);
    // Strictly less, so a drive listed twice fails as well.
    for (size_t i = 1; i < drives.size(); ++i) EXPECT_LT(drives[i - 1], drives[i]);

    EXPECT_EQ(dlg.SelectedFileName(), sub + "\\c.plom");
    EXPECT_EQ(Cwd(), sub);  // the last directory shown stays the process's
}

// OK closes the form with 1 whether or not a file is selected; an empty name is how the caller
// learns that none was. The second half covers a directory whose own path ends in a backslash.
TEST_F(SetupDialog, OKWithoutSelectionAndADriveRoot) {
    {
        // The inner block ends this driver and dialog before the next pair begins, as both drivers
        // look for the same caption.
        Driver driver(kCaption, [&](HWND form) { ClickButton(SetupWindows(form).ok); });
        TSetDlg dlg;
        EXPECT_EQ(dlg.ShowModal(), 1);
        EXPECT_EQ(dlg.SelectedFileName(), "");
    }
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    Driver driver(kCaption, [&](HWND form) {
        SetupWindows w(form);
        SelectItem(w.files, IndexOf(w.files, "plomdlg-root.plom"));
        ClickAt(w.ok);  // the mouse
    });
    TSetDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 1);
    // One backslash after the colon: the root already brings it, and joining with another would
    // give "C:\\" before the name.
    EXPECT_EQ(dlg.SelectedFileName(), "C:\\plomdlg-root.plom");
}

// Follows the focus through the form without a mouse. The order of the Tab stops is the creation
// order checked in the layout test: directories, drives, OK, files.
TEST_F(SetupDialog, KeyboardAloneEntersADirectoryPicksAFileAndConfirms) {
    HWND focusAtStart = nullptr, dirList = nullptr;
    Strings filesAfterEnter;
    Driver driver(kCaption, [&](HWND form) {
        SetupWindows w(form);
        dirList = w.dirList;
        focusAtStart = FocusedWindow(form);
        // The pause gives the form's thread time to handle a key before the next one comes or a
        // list is read.
        auto press = [&](WORD key) {
            PressKey(form, key);
            Sleep(60);
        };
        press(VK_DOWN);    // from the current directory to its first subdirectory, ".hidden-dir"
        press(VK_DOWN);    // then "sub"
        press(VK_RETURN);  // opens it
        // Read before the focus moves on: it shows that Return in the directory list opened "sub"
        // and did not press the default button.
        filesAfterEnter = Items(w.files);
        press(VK_TAB);     // drive selector
        press(VK_TAB);     // OK
        press(VK_TAB);     // file list
        press(VK_DOWN);    // its first file
        press(VK_RETURN);  // the default button
    });
    TSetDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 1);
    driver.Join();
    // The count of arrow and Tab presses above holds only if the focus starts in the directory
    // list.
    EXPECT_EQ(focusAtStart, dirList);
    EXPECT_EQ(filesAfterEnter, (Strings{"c.plom"}));
    EXPECT_EQ(dlg.SelectedFileName(), sub + "\\c.plom");
}

// Tells two drives apart, so it needs the tree on a drive other than C:. The directory of the
// drive left behind has to be remembered both ways.
TEST_F(SetupDialog, ChoosingADriveGoesToThatDrivesCurrentDirectory) {
    // C: not visited yet: its root. Then into C:'s directory, over to the
    // tree's drive (still at the tree) and back to C: (still there).
    SetEnvironmentVariableA("=C:", nullptr);
    const std::string treeDrive{static_cast<char>(tolower(tree[0])), ':'};
    Strings cRootDirs, treeFiles, otherFiles, drives;
    std::string cwdOnCRoot, cwdOnTreeDrive, cwdBackOnC;
    Driver driver(kCaption, [&](HWND form) {
        SetupWindows w(form);
        drives = Items(w.drives);
        // Picks the entry by its first two characters, so a label after the colon does not matter.
        // With no such drive nothing is selected, and the checks of the directories fail.
        auto choose = [&](const std::string& letter) {
            for (size_t i = 0; i < drives.size(); ++i)
                if (drives[i].compare(0, 2, letter) == 0) SelectItem(w.drives, static_cast<int>(i));
        };
        choose("c:");
        cwdOnCRoot = Cwd();
        cRootDirs = Items(w.dirList);
        // Moves away from the root of C:, so that coming back later can be told from starting at
        // the root again.
        DoubleClickItem(w.dirList, IndexOf(w.dirList, "plomdlg-other"));
        choose(treeDrive);
        treeFiles = Items(w.files);
        cwdOnTreeDrive = Cwd();
        choose("c:");
        otherFiles = Items(w.files);
        cwdBackOnC = Cwd();
        SendClose(form);
    });
    TSetDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 2);
    driver.Join();
    EXPECT_EQ(cwdOnCRoot, "C:\\");
    ASSERT_FALSE(cRootDirs.empty());
    EXPECT_EQ(cRootDirs[0], "C:\\");
    EXPECT_EQ(cwdOnTreeDrive, tree);
    // The directory alone would not prove that the lists followed; the file list must have been
    // read again for the drive too.
    EXPECT_EQ(treeFiles, (Strings{"a.plom", "B.PLOM"}));
    EXPECT_EQ(cwdBackOnC, other);
    EXPECT_EQ(otherFiles, (Strings{"d.plom"}));
    // Entries: lower-case letter and colon, then a lower-case label or name.
    for (const std::string& d : drives) {
        SCOPED_TRACE(d);
        ASSERT_GE(d.size(), 2u);
        EXPECT_TRUE(d[0] >= 'a' && d[0] <= 'z' && d[1] == ':');
        EXPECT_TRUE(d.size() == 2 || d[2] == ' ');
        for (char ch : d) EXPECT_FALSE(ch >= 'A' && ch <= 'Z');
    }
}

TEST_F(SetupDialog, OtherWindowsOfTheThreadAreDisabledWhileItIsOpen) {
    // The window must belong to this thread and exist before ShowModal, so that the dialog has
    // something to disable. The local name hides the fixture's folder of the same name.
    HWND other = CreateWindowExA(0, "Static", "host window", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(other);
    bool enabledWhileOpen = true;
    Driver driver(kCaption, [&](HWND form) {
        enabledWhileOpen = IsWindowEnabled(other) != FALSE;
        SendClose(form);
    });
    TSetDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 2);
    driver.Join();
    EXPECT_FALSE(enabledWhileOpen);
    // The host's window must take input again once the dialog has closed.
    EXPECT_TRUE(IsWindowEnabled(other));
    DestroyWindow(other);
}

TEST_F(SetupDialog, AQuitMessageEndsItWith2AndIsPassedOn) {
    // Taken here because the callback runs on the driver's thread, where the same call would name
    // the wrong thread.
    const DWORD thread = GetCurrentThreadId();
    Driver driver(kCaption, [&](HWND) { PostThreadMessageA(thread, WM_QUIT, 7, 0); });
    TSetDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 2);
    driver.Join();
    MSG msg;
    // The dialog's own message loop has taken the quit message, so finding one here means that it
    // was posted again for the loop outside. PM_REMOVE also keeps it from ending the dialog of a
    // later test.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

// PreselectFile, read back from the (hidden) form without showing it.
enum class Folder { None, Tree, Sub, Other };

// One row: the path handed to PreselectFile, then the directory, file list and selection expected
// from it. An empty selected stands for no selection.
struct PreselectCase {
    const char* name;
    Folder pathIn;         // None: the path as written, relative to the tree
    const char* path;
    Folder directory;      // where the lists stand afterwards
    Strings files;
    const char* selected;
};

// A name that the usual mask leaves out becomes the list's only entry, as notes.txt does. A name
// with a wildcard replaces the mask and selects nothing, and the name of a directory enters it and
// keeps the mask.
const PreselectCase PreselectCases[] = {
    {"exact path", Folder::Tree, "a.plom", Folder::Tree, {"a.plom", "B.PLOM"}, "a.plom"},
    {"other case", Folder::Tree, "b.plom", Folder::Tree, {"a.plom", "B.PLOM"}, "B.PLOM"},
    {"no drive, relative", Folder::None, "sub\\c.plom", Folder::Sub, {"c.plom"}, "c.plom"},
    {"other drive and directory", Folder::Other, "d.plom", Folder::Other, {"d.plom"}, "d.plom"},
    {"outside the mask", Folder::Tree, "notes.txt", Folder::Tree, {"notes.txt"}, "notes.txt"},
    {"a mask", Folder::Tree, "*.TXT", Folder::Tree, {"notes.txt"}, ""},
    {"a directory as the name", Folder::Tree, "sub", Folder::Sub, {"c.plom"}, ""},
};

class SetupDialogPreselect : public SetupDialog, public ::testing::WithParamInterface<PreselectCase> {
protected:
    static std::string PathOf(Folder f) {
        switch (f) {
        case Folder::Tree: return tree;
        case Folder::Sub: return sub;
        case Folder::Other: return other;
        // None has no folder of its own and falls through to the empty string.
        case Folder::None: break;
        }
        return "";
    }
};

TEST_P(SetupDialogPreselect, MovesListsAndSelects) {
    const PreselectCase& c = GetParam();
    // For the row "other case" this gives the tree's path followed by "\b.plom"; a row with None
    // passes its text unchanged.
    const std::string path = c.pathIn == Folder::None ? c.path : PathOf(c.pathIn) + "\\" + c.path;
    const std::string directory = PathOf(c.directory);
    const std::string selected = c.selected;
    ASSERT_TRUE(SetCurrentDirectoryA(sub.c_str()));
    // The dialog starts in the process's current directory, so this comes before its construction.
    // The relative row "sub\c.plom" is resolved against it.
    ASSERT_TRUE(SetCurrentDirectoryA(tree.c_str()));
    TSetDlg dlg;
    dlg.PreselectFile(path);
    // The form exists as soon as the dialog is constructed, and FindWindowA finds hidden windows
    // too. It goes by caption, so no second form may be alive at this point.
    SetupWindows w(FindWindowA(nullptr, kCaption));
    EXPECT_EQ(Items(w.files), c.files);
    EXPECT_EQ(w.SelectedFile(), selected);
    EXPECT_EQ(Cwd(), directory);
    // The entry shows the last part of the path alone, for example "plomdlg-other" for
    // "C:\plomdlg-other".
    EXPECT_EQ(w.CurrentDirEntry(), directory.substr(directory.find_last_of('\\') + 1));
    // The name comes back as the list spells it: asking for "b.plom" gives "B.PLOM".
    EXPECT_EQ(dlg.SelectedFileName(), selected.empty() ? "" : directory + "\\" + selected);
    // Applies to the rows on C: when the tree stands on another drive; otherwise the drive does
    // not change.
    if (directory[0] != tree[0]) {
        EXPECT_EQ(Items(w.drives)[SelectedIndex(w.drives)].substr(0, 2), "c:");
    }
}

// Names of parameterised tests may hold letters, digits and underscores, and the rows' names have
// blanks, so they go through CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, SetupDialogPreselect, ::testing::ValuesIn(PreselectCases),
                         [](const auto& info) { return plomtest::CaseName(info.param.name); });

TEST_F(SetupDialog, PreselectFileOfTheSelectedPathChangesNothing) {
    TSetDlg dlg;
    dlg.PreselectFile(tree + "\\a.plom");
    // Moves away behind the dialog's back. Had the second call done any work, it would have
    // brought the current directory back to the tree.
    ASSERT_TRUE(SetCurrentDirectoryA(sub.c_str()));
    dlg.PreselectFile(tree + "\\A.PLOM");  // the same file name
    EXPECT_EQ(Cwd(), sub);
    EXPECT_EQ(dlg.SelectedFileName(), tree + "\\a.plom");
}

// The three paths fail at the file, at the directory and at the drive; the last one counts on
// there being no drive Q:.
TEST_F(SetupDialog, PreselectFileOfAMissingFileOrDirectoryFailsAndStays) {
    for (const std::string& path : {tree + "\\missing.plom", tree + "\\nodir\\a.plom", std::string("q:\\a.plom")}) {
        SCOPED_TRACE(path);
        // Starting in "sub" tells staying put from a move to the tree, where two of the paths
        // lead.
        ASSERT_TRUE(SetCurrentDirectoryA(sub.c_str()));
        // Constructed anew for each path and gone at the end of the round, so the lookup by
        // caption below finds the form of this round.
        TSetDlg dlg;
        EXPECT_THROW(dlg.PreselectFile(path), EInOutError);
        EXPECT_EQ(Cwd(), sub);
        SetupWindows w(FindWindowA(nullptr, kCaption));
        EXPECT_EQ(Items(w.files), (Strings{"c.plom"}));
        EXPECT_EQ(w.CurrentDirEntry(), "sub");
    }
}

}  // namespace
