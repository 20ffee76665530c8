// Writes the README's pictures of the two forms, taken from the forms as the
// module shows them:   form_pictures OUT_DIR   (setup-dialog.png, bug-alert.png)
// The file selection dialog looks at a small folder made for it on drive C:,
// so the picture is the same wherever the sources and the build stand.
#include <windows.h>

#include <cstdio>
#include <string>

#include "contract/Version.h"
#include "tests/support/windows/WindowDriver.h"
#include "ui/PLOMLoader_SetupDlg.h"
#include "ui/bug.h"

using namespace windriver;

namespace {

const char* const kFolder = "C:\\VEXO\\meshes";
const char* const kSubfolder = "C:\\VEXO\\meshes\\archive";
const char* const kFiles[] = {"C:\\VEXO\\meshes\\square.plom", "C:\\VEXO\\meshes\\strips.plom",
                              "C:\\VEXO\\meshes\\terrain.plom"};

bool MakeFolder() {
    CreateDirectoryA("C:\\VEXO", nullptr);
    CreateDirectoryA(kFolder, nullptr);
    CreateDirectoryA(kSubfolder, nullptr);
    for (const char* f : kFiles) {
        HANDLE h = CreateFileA(f, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
    }
    return SetCurrentDirectoryA(kFolder) && SetEnvironmentVariableA("=C:", kFolder);
}

void RemoveFolder() {
    SetCurrentDirectoryA("C:\\");
    for (const char* f : kFiles) DeleteFileA(f);
    RemoveDirectoryA(kSubfolder);
    RemoveDirectoryA(kFolder);
    RemoveDirectoryA("C:\\VEXO");
}

bool SetupDialogPicture(const std::string& path) {
    bool written = false;
    Driver driver("PLOMLoader Setup", [&](HWND form) {
        SelectItem(NthChild(form, "ListBox", 1), 0);
        written = CaptureToPng(form, path);
        SendClose(form);
    });
    TSetDlg dialog;
    dialog.ShowModal();
    driver.Join();
    return written;
}

bool BugAlertPicture(const std::string& path) {
    bool written = false;
    Driver driver("Bug alert!", [&](HWND form) {
        written = CaptureToPng(form, path);
        ClickButton(FindChild(form, "Button", "Close"));
    });
    ShowBugAlert("PlomLoader version " PLOM_VERSION_TEXT " (" PLOM_VERSION_DATE ")",
                 {"where: PLOMLoader_MAIN_MODULE_FUNC", "part: Data exchange"});
    driver.Join();
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: form_pictures OUT_DIR\n");
        return 2;
    }
    const std::string out = std::string(argv[1]) + "\\";
    // Full paths first: the dialog changes the current directory.
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(out.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return 2;
    const std::string dir(full, n);
    if (!MakeFolder()) {
        std::fprintf(stderr, "form_pictures: cannot make %s\n", kFolder);
        RemoveFolder();
        return 1;
    }
    const bool setup = SetupDialogPicture(dir + "setup-dialog.png");
    const bool bug = BugAlertPicture(dir + "bug-alert.png");
    RemoveFolder();
    if (!setup) std::fprintf(stderr, "form_pictures: no picture of the file selection dialog\n");
    if (!bug) std::fprintf(stderr, "form_pictures: no picture of the bug alert\n");
    return setup && bug ? 0 : 1;
}
