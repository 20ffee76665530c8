#pragma once
// The file system as the setup dialog's three lists see it: the current
// directory, the parts of a directory path, subdirectories, matching files
// and the machine's drives. Windows only.
#include <windows.h>

#include <string>
#include <vector>

// The process's current directory as the system reports it ("C:\a\b").
std::string CurrentDirectory();
// Makes `path` the process's current directory; false when it cannot be
// entered (GetLastError tells why).
bool EnterDirectory(const std::string& path);

// "C:\a\b" -> "C:\", "a", "b"; a UNC path starts with "\\server\share\".
std::vector<std::string> PathParts(const std::string& directory);
// The directory and the name, with a backslash between them unless the
// directory already ends with one (a drive root).
std::string JoinPath(const std::string& directory, const std::string& name);
// An existing file, not a directory.
bool FileExists(const std::string& path);
// Holds "*" or "?".
bool HasWildcard(const std::string& name);
// Equal as file names, ignoring case.
bool SameFileName(const std::string& a, const std::string& b);

// Names of the subdirectories, without "." and "..", hidden and system
// ones included, sorted by name ignoring case.
std::vector<std::string> Subdirectories(const std::string& directory);
// Names of the ordinary files matching the mask (no directories, hidden or
// system files), sorted by name ignoring case.
std::vector<std::string> MatchingFiles(const std::string& directory, const std::string& mask);

struct DriveEntry {
    char letter;       // lower case
    UINT type;         // DRIVE_REMOVABLE, DRIVE_FIXED, DRIVE_REMOTE, DRIVE_CDROM or DRIVE_RAMDISK
    std::string text;  // "c: [label]", "n: \\server\share", "a:"
};
// The drives of those five kinds, in letter order.
std::vector<DriveEntry> Drives();
