/*
 * Opens a file named by a reference, provided the reference stays beneath the folder of an input
 * file. The constructor turns that folder into a full name and holds a handle on it. Open then
 * walks the reference component by component on a stack of held folders, pushing for a folder
 * entered and popping for "..", and checks the attributes of what it finds before going on. A file
 * that passes is opened for reading, compared with the one looked at, and handed over as a FILE
 * with its identity and size.
 */
#include "tools/plom/convert/import/ConfinedOpen.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cctype>
#include <vector>

#include "tools/plom/check/SystemReason.h"
#include "tools/plom/system/WideText.h"

namespace convert {
namespace {

// Each folder walked into is held open without FILE_SHARE_DELETE, so that
// no one renames it or puts another in its place while the walk goes on:
// the names built from it stay the very folders looked at.
class TFolderStack {
public:
    // Open returns from many places inside its walk; this closes the folders entered so far,
    // deepest first.
    ~TFolderStack() {
        while (!handles_.empty()) Pop();
    }
    // The stack owns h from here on. Both vectors change together, so Top names the folder of the
    // last handle.
    void Push(const std::string& name, HANDLE h) {
        names_.push_back(name);
        handles_.push_back(h);
    }
    const std::string& Top() const { return names_.back(); }
    size_t Depth() const { return names_.size(); }
    void Pop() {
        CloseHandle(handles_.back());
        handles_.pop_back();
        names_.pop_back();
    }

private:
    std::vector<std::string> names_;
    std::vector<HANDLE> handles_;
};

// The name itself, link or not, held against renames.
HANDLE Hold(const std::string& name) {
    // A folder opens this way only with FILE_FLAG_BACKUP_SEMANTICS. FILE_FLAG_OPEN_REPARSE_POINT
    // opens a link itself, so that Open sees the link's attributes and not its target's.
    return CreateFileW(plomsys::Wide(name).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Sorts a Win32 error into an outcome; reason is set for Failed alone.
TConfinedOutcome Unopened(DWORD error, std::string& reason) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return TConfinedOutcome::Missing;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_RESOLVE_FILENAME:
        return TConfinedOutcome::Outside;
    default:
        reason = plomtool::SystemReason(static_cast<int32_t>(error));
        return TConfinedOutcome::Failed;
    }
}

// Names Windows gives a device in every folder (CON, NUL, COM1, ...), with
// or without an extension.
bool IsDeviceName(const std::string& part) {
    // The part before the first dot decides: "nul.txt" gives "NUL", and "con .x" gives "CON" once
    // the space is cut.
    std::string stem = part.substr(0, part.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
        return true;
    // COM1 to COM9 and LPT1 to LPT9; "COM0" and "COM10" are plain names here.
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
           stem[3] <= '9';
}

// A component Windows would read as another name: a stream ("f:s"),
// wildcards, or dots and spaces at its end, which it drops ("..." is "..").
bool IsAmbiguous(const std::string& part) {
    if (part.find_first_of(":*?\"<>|") != std::string::npos) return true;
    // back() needs a part that is not empty, which Components sees to.
    return part != "." && part != ".." && (part.back() == '.' || part.back() == ' ');
}

// Splits at both separators and drops empty pieces: "a//b\c" gives "a", "b", "c". The parts "."
// and ".." are kept for Open to act on.
std::vector<std::string> Components(const std::string& reference) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= reference.size()) {
        size_t end = reference.find_first_of("/\\", start);
        if (end == std::string::npos) end = reference.size();
        if (end > start) parts.push_back(reference.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

// Either Held is a handle to the folder, or Error says why there is none; Open reports that error
// at each call, as the constructor returns nothing.
struct TConfinedFolder::TFolder {
    std::string Name;  // full, without a closing separator
    HANDLE Held = INVALID_HANDLE_VALUE;
    DWORD Error = 0;  // why it did not open
};

TConfinedFolder::TConfinedFolder(const std::string& inputName) : folder_(new TFolder) {
    size_t end = inputName.find_last_of("/\\");
    std::string name;
    if (end == std::string::npos) {
        name = inputName.size() >= 2 && inputName[1] == ':' ? inputName.substr(0, 2) : ".";
    } else {
        // The separator stays on: for "C:\a.gltf" the folder is "C:\", while "C:" would mean the
        // current folder of that drive.
        name = inputName.substr(0, end + 1);
    }
    wchar_t full[MAX_PATH];
    // The result is the length without its end mark if the name fits, the size needed if it does
    // not, and 0 on failure; so n >= MAX_PATH means too long.
    const DWORD n = GetFullPathNameW(plomsys::Wide(name).c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) {
        folder_->Error = n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        return;
    }
    folder_->Name = plomsys::Utf8(std::wstring_view(full, n));
    // Three characters are left alone, so that a root such as "C:\" keeps its separator.
    while (folder_->Name.size() > 3 && (folder_->Name.back() == '\\' || folder_->Name.back() == '/'))
        folder_->Name.pop_back();
    folder_->Held = Hold(folder_->Name);
    if (folder_->Held == INVALID_HANDLE_VALUE) folder_->Error = GetLastError();
}

TConfinedFolder::~TConfinedFolder() {
    if (folder_->Held != INVALID_HANDLE_VALUE) CloseHandle(folder_->Held);
}

// A link or a junction (a reparse point) on the way is refused: Windows XP
// has no call that tells where one leads without following it.
TConfinedOutcome TConfinedFolder::Open(const std::string& reference, TConfinedFile& file, std::string& reason) const {
    // Cleared before the first return, so that nothing of an earlier call is left in it.
    file = TConfinedFile();
    if (folder_->Held == INVALID_HANDLE_VALUE) {
        reason = plomtool::SystemReason(static_cast<int32_t>(folder_->Error));
        return TConfinedOutcome::Failed;
    }
    if (reference.empty()) return TConfinedOutcome::Missing;
    // "\x", "\\server\share" and "C:x" name no file of the folder.
    if (reference[0] == '/' || reference[0] == '\\' || reference.find(':') != std::string::npos)
        return TConfinedOutcome::Outside;
    // Components would lose this separator and "a/" would open the file "a"; a name that ends so
    // asks for a folder.
    if (reference.back() == '/' || reference.back() == '\\') return TConfinedOutcome::Missing;
    const std::vector<std::string> parts = Components(reference);
    if (parts.empty()) return TConfinedOutcome::Missing;

    TFolderStack folders;
    // A second handle to the folder, which the stack may close while Held stays open for the next
    // call.
    const HANDLE base = Hold(folder_->Name);
    if (base == INVALID_HANDLE_VALUE) return Unopened(GetLastError(), reason);
    folders.Push(folder_->Name, base);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = i + 1 == parts.size();
        if (part == ".") {
            if (last) break;
            continue;
        }
        if (part == "..") {
            // At depth 1 the walk stands in the folder itself. "a/../b" passes if "a" is a folder;
            // "../x" is refused wherever it would lead.
            if (folders.Depth() == 1) return TConfinedOutcome::Outside;
            folders.Pop();
            if (last) break;
            continue;
        }
        if (IsAmbiguous(part)) return TConfinedOutcome::Outside;
        if (IsDeviceName(part)) {
            reason = "not a regular file";
            return TConfinedOutcome::Failed;
        }
        // A root already ends in a separator: "C:\" and "b" give "C:\b", "C:\m" and "b" give
        // "C:\m\b".
        const std::string name = folders.Top() + (folders.Top().back() == '\\' ? "" : "\\") + part;
        const std::wstring wide = plomsys::Wide(name);
        if (wide.size() >= MAX_PATH) return TConfinedOutcome::Outside;
        const HANDLE held = Hold(name);
        if (held == INVALID_HANDLE_VALUE) return Unopened(GetLastError(), reason);
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(held, &info)) {
            // Taken before CloseHandle, which may set an error of its own.
            const DWORD error = GetLastError();
            CloseHandle(held);
            return Unopened(error, reason);
        }
        // Tested before the kind of the component, so a link is refused in the middle of the
        // reference and at its end alike.
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            CloseHandle(held);
            return TConfinedOutcome::Outside;
        }
        const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!last) {
            if (!folder) {
                CloseHandle(held);
                return TConfinedOutcome::Missing;
            }
            // The stack closes held from now on; the other ways out of this round close it
            // themselves.
            folders.Push(name, held);
            continue;
        }
        if (folder) {
            CloseHandle(held);
            reason = "not a regular file";
            return TConfinedOutcome::Failed;
        }
        // The open for reading, while the name is held: it must be the file
        // just looked at.
        const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        CloseHandle(held);
        if (h == INVALID_HANDLE_VALUE) return Unopened(GetLastError(), reason);
        BY_HANDLE_FILE_INFORMATION opened;
        // Volume serial number and file index together tell one file from another; a name alone
        // would not show that it now means a different file.
        if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &opened) ||
            opened.dwVolumeSerialNumber != info.dwVolumeSerialNumber || opened.nFileIndexHigh != info.nFileIndexHigh ||
            opened.nFileIndexLow != info.nFileIndexLow) {
            CloseHandle(h);
            reason = "the file changed while it was opened";
            return TConfinedOutcome::Failed;
        }
        // On success the descriptor owns h, and after _fdopen the FILE owns the descriptor. Each
        // failure therefore closes just the outermost owner made so far.
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            reason = "too many open files";
            return TConfinedOutcome::Failed;
        }
        file.File = _fdopen(fd, "rb");
        if (!file.File) {
            _close(fd);
            reason = "too many open files";
            return TConfinedOutcome::Failed;
        }
        file.Device = opened.dwVolumeSerialNumber;
        // The high half goes above the low 32 bits: high 1 and low 2 give 4294967298.
        file.Inode = (static_cast<uint64_t>(opened.nFileIndexHigh) << 32) | opened.nFileIndexLow;
        file.Size = (static_cast<uint64_t>(opened.nFileSizeHigh) << 32) | opened.nFileSizeLow;
        return TConfinedOutcome::Opened;
    }
    // Reached when the last part is "." or "..", as in "a/..", which names a folder.
    reason = "not a regular file";
    return TConfinedOutcome::Failed;
}

}  // namespace convert
