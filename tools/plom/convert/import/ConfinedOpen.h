#pragma once
// Opening the files an input names (a glTF's buffers, an OBJ's materials)
// without leaving the input's folder. The folder is opened once; each
// reference is resolved from it by opening what it names, one component at
// a time and never through a link unseen, and the file opened is the file
// judged: no name is checked first and opened after, so a link swapped in
// between leads nowhere else.
//
// The rules, the same on every system:
// - a reference is relative to the folder, its components separated by '/'
//   (on Windows '\\' too); an absolute one (on Windows a drive or a UNC name
//   too) is Outside;
// - ".." steps back while it stays in the folder; one more is Outside;
// - a link (on Windows a symbolic link or a junction) is followed when its
//   target, taken from the folder the link stands in, stays in the folder;
//   an absolute target, or more than MaxLinks links in one reference, is
//   Outside;
// - what the reference leads to must be a regular file.
// A reference that cannot be resolved (too long, links that never end) is
// Outside: refused, never let through.
//
//   TConfinedFolder folder("models/scene.gltf");
//   TConfinedFile file;
//   std::string reason;
//   switch (folder.Open("data/scene.bin", file, reason)) { ... }
//   ... std::fread(..., file.File), std::fclose(file.File) ...
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace convert {

enum class TConfinedOutcome {
    Opened,   // file holds the open file
    Missing,  // nothing of that name (or a component is no folder)
    Outside,  // it leads out of the folder, or cannot be resolved: refused
    Failed,   // in the folder but not opened: reason says why
};

struct TConfinedFile {
    std::FILE* File = nullptr;       // open for reading, binary; the caller closes it
    uint64_t Device = 0, Inode = 0;  // which file it is (Windows: volume serial and file index)
    uint64_t Size = 0;               // its size when opened
};

constexpr int MaxLinks = 40;

class TConfinedFolder {
public:
    // The folder that holds inputName (its name up to the last separator;
    // the current folder when it has none), held open until destroyed.
    explicit TConfinedFolder(const std::string& inputName);
    ~TConfinedFolder();
    TConfinedFolder(const TConfinedFolder&) = delete;
    TConfinedFolder& operator=(const TConfinedFolder&) = delete;

    // Opens reference for reading by the rules above. Failed, with the
    // reason, also when the folder itself did not open.
    TConfinedOutcome Open(const std::string& reference, TConfinedFile& file, std::string& reason) const;

private:
    struct TFolder;  // each system's own
    std::unique_ptr<TFolder> folder_;
};

}  // namespace convert
