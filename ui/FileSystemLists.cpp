/*
 * Wraps the Windows calls for directories, files and drives in plain strings and vectors. Both
 * directory listings go through Find, which runs one search, keeps the entries that the caller's
 * filter accepts and sorts them; Subdirectories and MatchingFiles differ only in pattern and
 * filter. Drives builds its texts from the volume label or the network name. The lasting change
 * made here is EnterDirectory's, to the process's current directory and its environment.
 */
#include "ui/FileSystemLists.h"

#include <algorithm>
#include <cctype>

#include <winnetwk.h>

namespace {

std::string Lower(std::string s) {
    // tolower takes an unsigned char value or EOF, so a negative char, as accented letters may be,
    // must be cast first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void SortByName(std::vector<std::string>& names) {
    // lstrcmpiA orders by the user's locale, not by byte value: "b" comes before "C", which a byte
    // comparison would put first.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
}

// Each entry of FindFirstFileA over the pattern whose attributes pass `keep`.
template <class Keep>
std::vector<std::string> Find(const std::string& pattern, Keep keep) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    // No match and a failed search both give an empty list, and there is no handle to close.
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled fd with the first entry, so the filter runs before
    // FindNextFileA.
    do {
        if (keep(fd)) names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    SortByName(names);
    return names;
}

std::string VolumeLabel(const std::string& root) {
    char label[MAX_PATH + 1] = {};
    // No "insert a disk" box for a drive without a medium.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    BOOL ok = GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(oldMode);
    // A label that cannot be read counts as empty, so Drives shows such a drive as "d: []".
    return ok ? std::string(label) : std::string();
}

std::string NetworkName(const std::string& drive) {
    char name[MAX_PATH + 1] = {};
    DWORD size = sizeof name;
    if (WNetGetConnectionA(drive.c_str(), name, &size) != NO_ERROR) return std::string();
    return name;
}

}  // namespace

std::string CurrentDirectory() {
    // Without a buffer the call returns the size needed, terminator included: 5 for "C:\a".
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    std::string s(n, '\0');
    n = GetCurrentDirectoryA(n, &s[0]);
    // The second call returns the length without the terminator, here 4, so this cuts the trailing
    // null off.
    s.resize(n);
    return s;
}

bool EnterDirectory(const std::string& path) {
    if (!SetCurrentDirectoryA(path.c_str())) return false;
    // Keep the drive's own current directory, as the C runtime's chdir does,
    // so that "d:" later returns here.
    std::string now = CurrentDirectory();
    // A UNC directory starts with two backslashes and has no drive to remember.
    if (now.size() >= 2 && now[1] == ':') {
        // For "d:\x" the variable is named "=D:".
        char var[] = {'=', static_cast<char>(std::toupper(static_cast<unsigned char>(now[0]))), ':', '\0'};
        SetEnvironmentVariableA(var, now.c_str());
    }
    return true;
}

std::vector<std::string> PathParts(const std::string& directory) {
    std::vector<std::string> parts;
    size_t pos;
    if (directory.size() >= 2 && directory[1] == ':') {
        // The root keeps its backslash, since "C:" alone would mean the drive's current directory.
        parts.push_back(directory.substr(0, 2) + "\\");
        pos = 2;
    } else if (directory.compare(0, 2, "\\\\") == 0) {
        size_t share = directory.find('\\', 2);
        // In "\\srv\pub\x" share is 5 and end is 9, so the root becomes "\\srv\pub\" and splitting
        // resumes at 9.
        size_t end = share == std::string::npos ? std::string::npos : directory.find('\\', share + 1);
        parts.push_back((end == std::string::npos ? directory : directory.substr(0, end)) + "\\");
        if (end == std::string::npos) return parts;
        pos = end;
    } else {
        pos = 0;
    }
    // Backslashes are skipped one at a time, so doubled or trailing ones give no empty parts.
    // "C:\a\b" starts at 2, takes "a" at 3 and "b" at 5.
    while (pos < directory.size()) {
        if (directory[pos] == '\\') {
            ++pos;
            continue;
        }
        size_t next = directory.find('\\', pos);
        if (next == std::string::npos) next = directory.size();
        parts.push_back(directory.substr(pos, next - pos));
        pos = next;
    }
    return parts;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '\\') return directory + name;
    return directory + "\\" + name;
}

bool FileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool SameFileName(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

std::vector<std::string> Subdirectories(const std::string& directory) {
    return Find(JoinPath(directory, "*"), [](const WIN32_FIND_DATAA& fd) {
        const std::string name = fd.cFileName;
        // Every subdirectory, hidden ones included; only "." and ".." are not places to go.
        return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..";
    });
}

std::vector<std::string> MatchingFiles(const std::string& directory, const std::string& mask) {
    // The pattern also matches directories (a directory "x.plom"): filter by
    // attribute, since the system's own listing does not leave hidden files out.
    return Find(JoinPath(directory, mask), [](const WIN32_FIND_DATAA& fd) {
        // Any one of the three attributes is enough to leave the entry out.
        return !(fd.dwFileAttributes &
                 (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    });
}

std::vector<DriveEntry> Drives() {
    std::vector<DriveEntry> drives;
    DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for a:, bit 2 for c:, so a mask of 12 means c: and d:.
        if (!(mask & (1u << i))) continue;
        const char letter = static_cast<char>('a' + i);
        const std::string drive{letter, ':'};
        const UINT type = GetDriveTypeA((drive + "\\").c_str());
        std::string text = drive;
        switch (type) {
        case DRIVE_REMOVABLE:
            // Removable drives show the bare letter; VolumeLabel is not asked about them.
            break;
        case DRIVE_FIXED:
        case DRIVE_CDROM:
        case DRIVE_RAMDISK:
            text += " [" + Lower(VolumeLabel(drive + "\\")) + "]";
            break;
        case DRIVE_REMOTE: {
            std::string net = NetworkName(drive);
            // Without a network name the label in brackets stands in for it.
            text += net.empty() ? " [" + Lower(VolumeLabel(drive + "\\")) + "]" : " " + Lower(net);
            break;
        }
        default:
            // This continues the for loop, not the switch, so the drive is never added.
            continue;  // unknown kinds and drives without a root
        }
        drives.push_back({letter, type, text});
    }
    return drives;
}
