#define _CRT_RAND_S  // rand_s: the system's random numbers
#include "tools/plom/output/SafeOutput.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/plom/check/SystemReason.h"
#include "tools/plom/system/WideText.h"

namespace plomoutput {
namespace {

std::string LastReason() { return plomtool::SystemReason(static_cast<int32_t>(GetLastError())); }

// The temporaries Ctrl-C, Ctrl-Break or closing the console removes. The
// handler runs on a thread of its own, so a lock guards the slots; a file
// still open is made with FILE_SHARE_DELETE and goes when the process ends.
// The names are kept wide, ready for the handler, which makes no string.
constexpr int Slots = 16;
wchar_t pendingNames[Slots][MAX_PATH];
bool pendingUsed[Slots];
CRITICAL_SECTION slotsLock;
bool handlerSet = false;

BOOL WINAPI OnControl(DWORD) {
    EnterCriticalSection(&slotsLock);
    for (int i = 0; i < Slots; ++i)
        if (pendingUsed[i]) DeleteFileW(pendingNames[i]);
    LeaveCriticalSection(&slotsLock);
    return FALSE;  // the system's own handler then ends the process
}

void SetHandler() {
    if (handlerSet) return;
    handlerSet = true;
    InitializeCriticalSection(&slotsLock);
    SetConsoleCtrlHandler(OnControl, TRUE);
}

// A handle that looks at name itself (a link or a folder too), or
// INVALID_HANDLE_VALUE.
HANDLE LookAt(const std::string& name) {
    return CreateFileW(plomsys::Wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

TFileId IdOf(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return {};
    return {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The slots' lock for a scope.
class TSlotsHeld {
public:
    TSlotsHeld() { EnterCriticalSection(&slotsLock); }
    ~TSlotsHeld() { LeaveCriticalSection(&slotsLock); }
    TSlotsHeld(const TSlotsHeld&) = delete;
    TSlotsHeld& operator=(const TSlotsHeld&) = delete;
};

void Forget(int slot) {
    EnterCriticalSection(&slotsLock);
    pendingUsed[slot] = false;
    LeaveCriticalSection(&slotsLock);
}

}  // namespace

bool InspectTarget(const std::string& name, TTarget& target, std::string& reason) {
    target = TTarget();
    const DWORD attributes = GetFileAttributesW(plomsys::Wide(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        reason = plomtool::SystemReason(static_cast<int32_t>(error));
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        target.Kind = TTargetKind::Link;
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        target.Kind = TTargetKind::Other;
        target.What = "a folder";
    } else {
        // NUL, CON and the like answer with attributes too.
        const HANDLE h = LookAt(name);
        const DWORD type = h == INVALID_HANDLE_VALUE ? FILE_TYPE_DISK : GetFileType(h);
        if (h != INVALID_HANDLE_VALUE) {
            target.Id = IdOf(h);
            CloseHandle(h);
        }
        if (type != FILE_TYPE_DISK) {
            target.Kind = TTargetKind::Other;
            target.What = "a device";
        } else {
            target.Kind = TTargetKind::Regular;
            target.ReadOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        }
    }
    return true;
}

// A new file's attributes are the folder's defaults; the read-only one of a
// replaced file is carried over by MoveIntoPlace.
std::FILE* CreateTemporary(const std::string& folder, bool, TTemporary& temporary, std::string& reason) {
    temporary = TTemporary();
    SetHandler();
    // Held from the choice of the slot until the new file is in it: Ctrl+C's
    // handler waits, and then finds every temporary that exists.
    TSlotsHeld held;
    int slot = 0;
    while (slot < Slots && pendingUsed[slot]) ++slot;
    if (slot == Slots) {
        reason = "too many files at once";
        return nullptr;
    }
    const std::wstring wideFolder = plomsys::Wide(folder);
    if (wideFolder.size() + 16 >= MAX_PATH) {
        reason = plomtool::SystemReason(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";  // names ignore letter case
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = wideFolder + L".plom-";
        for (int k = 0; k < 2; ++k) {
            unsigned int r = 0;
            if (rand_s(&r) != 0) {
                reason = "no random numbers";
                return nullptr;
            }
            for (int c = 0; c < 5; ++c, r /= sizeof Letters - 1) name += Letters[r % (sizeof Letters - 1)];
        }
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS))
            continue;
        if (h == INVALID_HANDLE_VALUE) {
            reason = LastReason();
            return nullptr;
        }
        const TFileId id = IdOf(h);
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
        std::FILE* f = fd < 0 ? nullptr : _fdopen(fd, "wb");
        if (!f) {
            reason = std::strerror(errno);
            if (fd < 0) CloseHandle(h); else _close(fd);
            DeleteFileW(name.c_str());
            return nullptr;
        }
        temporary.Name = plomsys::Utf8(name);
        temporary.Id = id;
        temporary.Slot = slot;
        std::memcpy(pendingNames[slot], name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        pendingUsed[slot] = true;
        return f;
    }
    reason = "no free temporary name";
    return nullptr;
}

// The read-only flag of a replaced file is MoveIntoPlace's; a new file has
// the folder's defaults.
bool SetMode(const TTemporary& temporary, const TFileMode&, std::string& reason) {
    if (IsFile(temporary)) return true;
    reason = "not replaced: the temporary file was changed by someone else";
    return false;
}

bool IsFile(const TTemporary& temporary) {
    const std::string& name = temporary.Name;
    const TFileId& id = temporary.Id;
    const DWORD attributes = GetFileAttributesW(plomsys::Wide(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const HANDLE h = LookAt(name);
    if (h == INVALID_HANDLE_VALUE) return false;
    const TFileId now = IdOf(h);
    CloseHandle(h);
    return now.Device == id.Device && now.Inode == id.Inode;
}

// A read-only file refuses its replacement: its flag is lifted for the move
// (Create let it through only when forced) and set on the new file.
bool MoveIntoPlace(const TTemporary& pending, const std::string& finalName, bool noReplace, std::string& reason) {
    const std::wstring temporary = plomsys::Wide(pending.Name), target = plomsys::Wide(finalName);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly && !noReplace) SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (noReplace ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (MoveFileExW(temporary.c_str(), target.c_str(), flags)) {
        if (readOnly && !noReplace)
            SetFileAttributesW(target.c_str(), GetFileAttributesW(target.c_str()) | FILE_ATTRIBUTE_READONLY);
        Forget(pending.Slot);
        return true;
    }
    const DWORD error = GetLastError();
    if (readOnly && !noReplace) SetFileAttributesW(target.c_str(), attributes);
    reason = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
                 ? "not replaced: it exists (--no-clobber)"
                 : "cannot write: " + plomtool::SystemReason(static_cast<int32_t>(error));
    return false;
}

void RemoveTemporary(const TTemporary& temporary) {
    if (temporary.Slot < 0) return;
    DeleteFileW(plomsys::Wide(temporary.Name).c_str());
    Forget(temporary.Slot);
}

// Names are all Windows has.
void AllowUnnamedTemporaries(bool) {}

}  // namespace plomoutput
