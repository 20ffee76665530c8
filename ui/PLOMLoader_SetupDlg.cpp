/*
 * Runs a file chooser whose directory list, drive selector and file list follow one directory.
 * Navigation arrives in Dispatch, or through the key hook for Enter, and ends in MoveTo, which
 * enters the directory, reads it back and updates the lists; row numbers double as indexes into
 * dirPath and drives. PreselectFile first splits a path into directory and name, then takes the
 * same route. Moving also changes the process's current directory. TSetDlg owns the form: its
 * constructor creates the window and its destructor destroys it, so the selection can still be
 * read after ShowModal returns.
 */
#include "ui/PLOMLoader_SetupDlg.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "contract/Exceptions.h"
#include "ui/FileSystemLists.h"
#include "ui/FormKit.h"
#include "ui/ListIcons.h"

namespace {

const char* const kCaption = "PLOMLoader Setup";
const char* const kDefaultMask = "*.plom";
const int kClientWidth = 326, kClientHeight = 173;
// A single fixed border (no dialog frame), no title-bar buttons.
const DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
// Lets keyboard navigation step into child windows; the lists sit two panels deep.
const DWORD kExStyle = WS_EX_CONTROLPARENT;

// Counting on from IDOK (1) would give the file list 2, which is IDCANCEL, hence its explicit 106.
enum ControlId { idPanel1 = 101, idPanel2, idDirList, idDriveComboBox1, idOKBtn = IDOK, idFileListBox1 = 106 };

const int kDirItemHeight = 16, kFileItemHeight = 13, kDriveHeight = 19, kIndent = 4;

WindowClass formClass("TSetDlg", FormWindowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

// Owner-drawn entry: highlight behind the text, icon at the indent.
struct EntryPaint {
    // A reference to the system's structure, valid only while WM_DRAWITEM is being handled.
    const DRAWITEMSTRUCT& item;
    std::string text;
    int indent;
};

// Clears the whole row first, so an old highlight or focus frame vanishes without a separate
// erase. Callers draw the icon afterwards, or this fill would cover it.
void FillEntry(const EntryPaint& e, const RECT& textRect) {
    HDC dc = e.item.hDC;
    const bool selected = (e.item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &e.item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    SIZE size;
    GetTextExtentPoint32A(dc, e.text.c_str(), static_cast<int>(e.text.size()), &size);
    RECT back{textRect.left - 1, textRect.top, textRect.left + size.cx + 2, textRect.bottom};
    if (selected) FillRect(dc, &back, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT r = textRect;
    DrawTextA(dc, e.text.c_str(), static_cast<int>(e.text.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    if (e.item.itemState & ODS_FOCUS) DrawFocusRect(dc, &back);
}

// Serves any control with a pair of length and text messages. The buffer has one character more
// than the length for the closing zero, which the resize cuts off again: "abc" gives 3, a buffer
// of 4 and a string of 3. A negative index or an error reply gives an empty string.
std::string ItemText(HWND control, UINT msgLen, UINT msgText, int index) {
    if (index < 0) return std::string();
    LRESULT n = SendMessageA(control, msgLen, index, 0);
    if (n <= 0) return std::string();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = SendMessageA(control, msgText, index, reinterpret_cast<LPARAM>(&s[0]));
    s.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return s;
}

}  // namespace

// The form's windows and state; TSetDlg::Form is this under the header's name.
struct SetupForm : FormWindow {
    HWND Panel1 = nullptr, Panel2 = nullptr, DirList = nullptr, DriveComboBox1 = nullptr, OKBtn = nullptr,
         FileListBox1 = nullptr;
    HFONT font = nullptr;

    std::string directory;   // shown by DirList, listed by FileListBox1
    std::vector<std::string> dirPath;  // DirList entries up to the current one
    // PreselectFile may replace this with a wildcard or a single file name, which then also
    // applies to directories visited later.
    std::string mask = kDefaultMask;
    // Entry i is row i of the selector; the two are filled together in FillDrives.
    std::vector<DriveEntry> drives;

    void Create();
    void Destroy();

    // Moves all three lists to `path`; false (and nothing changed) when it
    // cannot be entered.
    bool MoveTo(const std::string& path);
    void FillDirList();
    void FillDrives();
    void SyncDrive();
    void FillFileList();
    // Rows up to this index are the path from the root down; rows after it are subdirectories of
    // the current one.
    int CurrentDirIndex() const { return static_cast<int>(dirPath.size()) - 1; }
    std::string DirEntryPath(int index) const;

    // Handlers, named by control and event.
    void DirListDblClick();
    void DriveComboBox1Change();
    void OKBtnClick() { EndModal(handle, ModalResult, 1); }
    void FormClose() { EndModal(handle, ModalResult, 2); }
    void DirListDrawItem(const DRAWITEMSTRUCT& item);
    void DriveComboBox1DrawItem(const DRAWITEMSTRUCT& item);
    bool DirListKeyReturn(const MSG& msg);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) override;
    void PreselectFile(const std::string& path);
};

namespace {

// The controls as laid out, in tab order: the directory list top left with
// the drive selector under it, the file list top right with OK under it.
using Row = ControlRow<SetupForm>;
// A parent must stand before its children, because CreateControls reads the parent's handle from
// the field an earlier row filled. Neither owner-drawn list asks for sorting, since its row
// numbers are used as indexes.
const Row kControls[] = {
    {&SetupForm::Panel1, ControlKind::RaisedPanel, nullptr, 0, 0, 326, 173, 0, 0, "", idPanel1, FontRole::Normal},
    {&SetupForm::Panel2, ControlKind::RaisedPanel, &SetupForm::Panel1, 6, 6, 314, 161, 0, 0, "", idPanel2,
     FontRole::Normal},
    {&SetupForm::DirList, ControlKind::ListBox, &SetupForm::Panel2, 8, 8, 145, 121,
     WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
     WS_EX_CLIENTEDGE, "", idDirList, FontRole::Normal},
    // 19 high when closed; the rest is its list of eight entries.
    {&SetupForm::DriveComboBox1, ControlKind::DropDown, &SetupForm::Panel2, 8, 134, 145,
     kDriveHeight + 8 * kDirItemHeight + 2, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
     CBS_HASSTRINGS, 0, "", idDriveComboBox1, FontRole::Normal},
    {&SetupForm::OKBtn, ControlKind::Button, &SetupForm::Panel2, 160, 134, 145, 19, WS_TABSTOP | BS_DEFPUSHBUTTON,
     0, "OK", idOKBtn, FontRole::Normal},
    {&SetupForm::FileListBox1, ControlKind::ListBox, &SetupForm::Panel2, 160, 8, 145, 121,
     WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, "", idFileListBox1,
     FontRole::Normal},
};

}  // namespace

// Destroy releases both classes unconditionally, so both are acquired before the first throw
// below.
void SetupForm::Create() {
    formClass.Acquire();
    AcquirePanelClass();
    font = CreateFormFont();
    // Centred on the screen, frame included.
    RECT r = WindowRectForClient(0, 0, kClientWidth, kClientHeight, kStyle, kExStyle);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The last argument travels as a void pointer, so it must be cast to the exact type the window
    // procedure takes it back as.
    handle = CreateWindowExA(kExStyle, formClass.Name(), kCaption, kStyle, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                             (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, FormModule(),
                             static_cast<FormWindow*>(this));
    if (!handle) throw Exception("The form \"PLOMLoader Setup\" cannot be created");
    SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    if (!CreateControls(*this, kControls, FormFonts{font, font, font}))
        throw Exception("The controls of \"PLOMLoader Setup\" cannot be created");
    // The system draws this list, so no WM_MEASUREITEM asks for its row height; index 0 sets it
    // for all rows.
    SendMessageA(FileListBox1, LB_SETITEMHEIGHT, 0, kFileItemHeight);

    // The closed selector is as high as the layout says, whatever the font
    // and however the system counts the field's borders.
    LRESULT field = SendMessageA(DriveComboBox1, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    // Each pass corrects the field by the measured miss and measures again. With a field of 13 in
    // a window 21 high, delta is 19 - 21 = -2 and the field becomes 11; the next pass stops if the
    // window is then 19 high. Four tries bound the loop should the height never settle.
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT cr;
        GetWindowRect(DriveComboBox1, &cr);
        const int delta = kDriveHeight - (cr.bottom - cr.top);
        if (delta == 0) break;
        field += delta;
        SendMessageA(DriveComboBox1, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }

    // The order counts: the directory and file lists are built from directory, and SyncDrive
    // searches the drives that FillDrives loads.
    directory = CurrentDirectory();
    FillDrives();
    FillDirList();
    SyncDrive();
    FillFileList();
}

// Also runs after a failed Create, so the handle or font may be null. The window goes before the
// font its controls use and before its class is released. Call it once per Create, as the releases
// are not guarded.
void SetupForm::Destroy() {
    if (handle) DestroyWindow(handle);
    handle = nullptr;
    if (font) DeleteObject(font);
    font = nullptr;
    ReleasePanelClass();
    formClass.Release();
}

bool SetupForm::MoveTo(const std::string& path) {
    if (!EnterDirectory(path)) return false;
    // Read back instead of copied from path, so that a short form such as "D:" becomes the full
    // directory the system entered.
    directory = CurrentDirectory();
    FillDirList();
    SyncDrive();
    FillFileList();
    return true;
}

// For C:\Work with subdirectories A and B the rows are C:\, Work, A, B, and row 1 is selected.
// dirPath is set before the rows because drawing and DirEntryPath tell ancestors from
// subdirectories by its size.
void SetupForm::FillDirList() {
    dirPath = PathParts(directory);
    SendMessageA(DirList, WM_SETREDRAW, FALSE, 0);
    SendMessageA(DirList, LB_RESETCONTENT, 0, 0);
    for (const std::string& part : dirPath) SendMessageA(DirList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part.c_str()));
    for (const std::string& sub : Subdirectories(directory))
        SendMessageA(DirList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sub.c_str()));
    SendMessageA(DirList, LB_SETCURSEL, CurrentDirIndex(), 0);
    SendMessageA(DirList, WM_SETREDRAW, TRUE, 0);
    // Needed because changes made while redrawing was off left nothing on the screen.
    InvalidateRect(DirList, nullptr, TRUE);
}

// Expects an index of at least 0. A subdirectory row is joined to directory; an ancestor row is
// rebuilt from the root. With C:\, Work, Plom in dirPath, index 1 joins the first two to C:\Work,
// and index 0 returns the root alone.
std::string SetupForm::DirEntryPath(int index) const {
    if (index > CurrentDirIndex()) {
        return JoinPath(directory, ItemText(DirList, LB_GETTEXTLEN, LB_GETTEXT, index));
    }
    std::string path = dirPath[0];
    for (int i = 1; i <= index; ++i) path = JoinPath(path, dirPath[static_cast<size_t>(i)]);
    return path;
}

void SetupForm::FillDrives() {
    drives = Drives();
    SendMessageA(DriveComboBox1, CB_RESETCONTENT, 0, 0);
    for (const DriveEntry& d : drives)
        SendMessageA(DriveComboBox1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.text.c_str()));
}

// Letters are compared in lower case. A directory without a drive letter, such as a network share,
// leaves -1, which clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so this does not
// come back through DriveComboBox1Change.
void SetupForm::SyncDrive() {
    int selected = -1;
    if (directory.size() >= 2 && directory[1] == ':') {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(directory[0])));
        for (size_t i = 0; i < drives.size(); ++i)
            if (drives[i].letter == letter) selected = static_cast<int>(i);
    }
    SendMessageA(DriveComboBox1, CB_SETCURSEL, selected, 0);
}

void SetupForm::FillFileList() {
    SendMessageA(FileListBox1, WM_SETREDRAW, FALSE, 0);
    // This drops the selection too, so SelectedFileName is empty until a row is chosen again.
    SendMessageA(FileListBox1, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : MatchingFiles(directory, mask))
        SendMessageA(FileListBox1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(FileListBox1, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(FileListBox1, nullptr, TRUE);
}

void SetupForm::DirListDblClick() {
    const int index = static_cast<int>(SendMessageA(DirList, LB_GETCURSEL, 0, 0));
    if (index < 0) return;
    // A directory that cannot be entered leaves everything as it was.
    if (!MoveTo(DirEntryPath(index))) {
        MessageBeep(MB_ICONWARNING);
        // The click had already moved the selection, so it is put back on the directory still
        // shown.
        SendMessageA(DirList, LB_SETCURSEL, CurrentDirIndex(), 0);
    }
}

void SetupForm::DriveComboBox1Change() {
    const int index = static_cast<int>(SendMessageA(DriveComboBox1, CB_GETCURSEL, 0, 0));
    if (index < 0 || static_cast<size_t>(index) >= drives.size()) return;
    // "D:" is that drive's own current directory; the letter in upper case,
    // as the system spells a drive it reports.
    const unsigned char letter = static_cast<unsigned char>(drives[static_cast<size_t>(index)].letter);
    const std::string drive{static_cast<char>(std::toupper(letter)), ':'};
    if (!MoveTo(drive)) {
        MessageBeep(MB_ICONWARNING);
        // The selector already shows the new choice, so a drive that cannot be entered must be
        // switched back.
        SyncDrive();
    }
}

// Called by the modal loop before IsDialogMessage can turn Enter into a press of OK; returning
// true keeps the key from it.
bool SetupForm::DirListKeyReturn(const MSG& msg) {
    // Enter on another directory opens it; on the current one it is the
    // default button's, as everywhere else in the form.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN || msg.hwnd != DirList) return false;
    const int index = static_cast<int>(SendMessageA(DirList, LB_GETCURSEL, 0, 0));
    if (index < 0 || index == CurrentDirIndex()) return false;
    DirListDblClick();
    return true;
}

void SetupForm::DirListDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) return;
    const int index = static_cast<int>(item.itemID);
    const int current = CurrentDirIndex();
    // Subdirectories share one level below the current directory. With C:\, Work, A, B and current
    // 1, the levels are 0, 1, 2, 2 and the indents 0, 4, 8, 8 pixels.
    const int level = index <= current ? index : current + 1;
    const FolderIcon icon = index < current ? FolderIcon::Opened
                                            : index == current ? FolderIcon::Current : FolderIcon::Closed;
    EntryPaint e{item, ItemText(DirList, LB_GETTEXTLEN, LB_GETTEXT, index), level * kIndent};
    RECT text = item.rcItem;
    // Two pixels of margin, the 16-pixel icon and a gap of three: at level 2 the text starts at 8
    // + 21 = 29.
    text.left += e.indent + 2 + 16 + 3;
    FillEntry(e, text);
    DrawFolderIcon(item.hDC, item.rcItem.left + e.indent + 2, item.rcItem.top, icon);
}

void SetupForm::DriveComboBox1DrawItem(const DRAWITEMSTRUCT& item) {
    // An item of -1 is the closed field with nothing selected; it is still painted, so that no old
    // entry stays visible.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= drives.size()) {
        FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
        return;
    }
    const DriveEntry& d = drives[item.itemID];
    EntryPaint e{item, d.text, 0};
    RECT text = item.rcItem;
    text.left += 2 + 16 + 3;
    FillEntry(e, text);
    // In a field lower than the icon the offset is negative: 13 high gives (13 - 16) / 2 = -1.
    const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - 16) / 2;
    DrawDriveIcon(item.hDC, item.rcItem.left + 2, top, d.type);
}

// Cases go by control id and not by handle, since WM_MEASUREITEM arrives while a control is still
// being created and its field is not yet filled.
LRESULT SetupForm::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND: {
        const WORD id = LOWORD(wp), code = HIWORD(wp);
        if (id == idOKBtn && code == BN_CLICKED) OKBtnClick();
        else if (id == idDirList && code == LBN_DBLCLK) DirListDblClick();
        else if (id == idDriveComboBox1 && code == CBN_SELCHANGE) DriveComboBox1Change();
        return 0;
    }
    // IsDialogMessage asks this to find the button for Enter; a window that is no system dialog
    // has to answer for itself.
    case DM_GETDEFID:
        return MAKELRESULT(idOKBtn, DC_HASDEFID);
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // Item -1 is the closed field: 19 - 6 = 13 is a first guess, which Create then corrects by
        // measuring.
        m->itemHeight = m->CtlID == idDriveComboBox1 && m->itemID == static_cast<UINT>(-1) ? kDriveHeight - 6
                                                                                           : kDirItemHeight;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (d->CtlID == idDirList) DirListDrawItem(*d);
        else if (d->CtlID == idDriveComboBox1) DriveComboBox1DrawItem(*d);
        return TRUE;
    }
    case WM_CLOSE:
        // Not passed to DefWindowProc, which would destroy the window while its lists are still to
        // be read.
        FormClose();
        return 0;
    }
    return DefWindowProcA(handle, msg, wp, lp);
}

// The header only declares this type; it must be complete before the constructor and destructor
// below, where unique_ptr may delete it.
struct TSetDlg::Form final : SetupForm {};

TSetDlg::TSetDlg() : form_(new Form) {
    try {
        form_->Create();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the window, font and classes
        // are given back here; unique_ptr frees the form object.
        form_->Destroy();
        throw;
    }
}

TSetDlg::~TSetDlg() { form_->Destroy(); }

int TSetDlg::ShowModal() {
    Form& f = *form_;
    return RunModal(f.handle, f.DirList, f.ModalResult, [&f](const MSG& m) { return f.DirListKeyReturn(m); });
}

std::string TSetDlg::SelectedFileName() const {
    const Form& f = *form_;
    const int index = static_cast<int>(SendMessageA(f.FileListBox1, LB_GETCURSEL, 0, 0));
    if (index < 0) return std::string();
    return JoinPath(f.directory, ItemText(f.FileListBox1, LB_GETTEXTLEN, LB_GETTEXT, index));
}

namespace {

// A path split into the directory it names (as the system reports it once
// entered) and the name after its last backslash. The process's current
// directory is the same afterwards.
struct SplitPath {
    std::string directory;
    std::string name;
};

// Call it right after the failed step, before another system call changes the error code. The code
// is read before the throw, as unwinding from Split runs Restore, which may overwrite it.
[[noreturn]] void RaiseEnterFailure() {
    DWORD code = GetLastError();
    throw EInOutError(code ? static_cast<int32_t>(code) : ERROR_PATH_NOT_FOUND);
}

// Enters the root, then the directory part, and lets the system report the result.
// "C:\Data\a.plom" gives root "C:", directory "\Data" and name "a.plom"; "C:a.plom" has no
// directory part and stays in that drive's current directory.
SplitPath Split(const std::string& path) {
    const std::string saved = CurrentDirectory();
    std::string root, rest;
    if (path.size() >= 2 && path[1] == ':') {
        root = path.substr(0, 2);
        rest = path.substr(2);
    } else if (path.compare(0, 2, "\\\\") == 0) {
        // For "\\srv\share\dir\a.plom" share is the backslash after srv and end the one after the
        // share's name, so root is "\\srv\share" and rest "\dir\a.plom".
        size_t share = path.find('\\', 2);
        size_t end = share == std::string::npos ? std::string::npos : path.find('\\', share + 1);
        root = end == std::string::npos ? path : path.substr(0, end);
        rest = end == std::string::npos ? std::string() : path.substr(end);
    } else {
        root = PathParts(saved).front();
        if (root.size() == 3 && root[1] == ':') root.resize(2);  // "C:": that drive's current directory
        rest = path;
    }
    SplitPath out;
    const size_t slash = rest.find_last_of('\\');
    out.name = slash == std::string::npos ? rest : rest.substr(slash + 1);
    // A backslash at position 0 is kept: "\a.plom" must lead to the root, while an empty directory
    // part means no move.
    std::string dir = slash == std::string::npos ? std::string() : rest.substr(0, slash == 0 ? 1 : slash);

    // Goes back to the saved directory on return and on a throw alike, so it stands before the
    // first change.
    struct Restore {
        const std::string& saved;
        ~Restore() { SetCurrentDirectoryA(saved.c_str()); }
    } restore{saved};
    if (!SetCurrentDirectoryA(root.c_str())) RaiseEnterFailure();
    if (!dir.empty() && !SetCurrentDirectoryA(dir.c_str())) RaiseEnterFailure();
    // A last part without wildcards that is no file here is entered as a directory, leaving the
    // name empty. The test is relative, so it must follow the moves above.
    if (!out.name.empty() && !HasWildcard(out.name) && !FileExists(out.name)) {
        if (!SetCurrentDirectoryA(out.name.c_str())) RaiseEnterFailure();
        out.name.clear();
    }
    out.directory = CurrentDirectory();
    return out;
}

// Returns the first match, or -1, which callers pass straight to LB_SETCURSEL as "no selection".
int FindEntry(HWND list, const std::string& name) {
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SameFileName(ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, static_cast<int>(i)), name)) return static_cast<int>(i);
    return -1;
}

// The named file is not where the path says: "Invalid file name - " and the
// path, kept in the object itself (cut to fit) so that raising it takes no block.
class EInvalidFileName : public Exception {
public:
    explicit EInvalidFileName(const std::string& path) noexcept : Exception("Invalid file name") {
        const std::string_view prefix = "Invalid file name - ";
        // The array holds 20 characters of prefix, 260 of path and the closing zero; a longer path
        // is cut to 260.
        const size_t n = std::min(path.size(), sizeof text_ - 1 - prefix.size());
        prefix.copy(text_, prefix.size());
        path.copy(text_ + prefix.size(), n);
        text_[prefix.size() + n] = '\0';
    }
    const char* Message() const noexcept override { return text_; }

private:
    char text_[sizeof "Invalid file name - " + MAX_PATH];
};

}  // namespace

void SetupForm::PreselectFile(const std::string& path) {
    const SplitPath split = Split(path);
    // Split has restored the old directory, so the form has to enter the new one itself.
    if (!MoveTo(split.directory)) RaiseEnterFailure();
    if (HasWildcard(split.name)) {
        mask = split.name;
        FillFileList();
        SendMessageA(FileListBox1, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    if (split.name.empty()) return;
    int index = FindEntry(FileListBox1, split.name);
    SendMessageA(FileListBox1, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Asks the disk and not the list, because the mask may hide a file that exists.
    if (!FileExists(JoinPath(directory, split.name))) throw EInvalidFileName(path);
    if (index < 0) {
        // The mask hides it: show just this file.
        mask = split.name;
        FillFileList();
        // The refill made the old index useless, so the name is looked up again. With mask
        // "*.plom", "notes.txt" first gives -1, then becomes the mask and is found.
        SendMessageA(FileListBox1, LB_SETCURSEL, static_cast<WPARAM>(FindEntry(FileListBox1, split.name)), 0);
    }
}

void TSetDlg::PreselectFile(const std::string& path) {
    // Naming the file already selected leaves the mask and lists untouched.
    if (path.empty() || SameFileName(path, SelectedFileName())) return;
    form_->PreselectFile(path);
}
