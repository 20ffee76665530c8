#pragma once
// The system's side of writing an output safely: what the target is now, a
// temporary file made so that no one else's file or link can stand in for
// it, and the removal of temporaries when a signal ends the process.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/plom/FileId.h"

namespace convert {

enum class TTargetKind { Missing, Regular, Link, Other };

struct TTarget {
    TTargetKind Kind = TTargetKind::Missing;
    const char* What = "";  // for Other: "a FIFO", "a folder", ...
    unsigned Mode = 0;      // permission bits of a regular file, set-ID bits included
    uint32_t User = 0, Group = 0;  // its owner
    bool ReadOnly = false;  // a regular file we may not write to
};

// The permission bits (and owner) a new file is given before it is renamed
// into place; without Keep it has those the umask gives a new file.
struct TFileMode {
    bool Keep = false;
    unsigned Mode = 0;  // 0 too is kept
    bool Owner = false;  // also User and Group, where the system permits it
    uint32_t User = 0, Group = 0;
};

// false with the reason when the name cannot be looked at.
bool InspectTarget(const std::string& name, TTarget& target, std::string& reason);

// A new file of a random short name in folder (empty: the current one),
// created exclusively and never through a link, opened for writing; the name
// is in temporary. private: readable by its owner only until SetMode gives it
// its own bits. Until ForgetTemporary it is removed if SIGINT, SIGTERM,
// SIGHUP or SIGXFSZ ends the process (which then ends with that signal, as
// it would have; a signal the process was started with ignored stays
// ignored). Null with the reason when it cannot be made.
std::FILE* CreateTemporary(const std::string& folder, bool isPrivate, std::string& temporary, TFileId& id,
                           std::string& reason);

// Gives the file id stands for, under name, its mode: the owner first,
// where permitted, then the bits; a set-ID bit only with the owner (or
// group) it was meant for. false with the reason when name is no longer
// that file or the bits cannot be set.
bool SetMode(const std::string& name, const TFileId& id, const TFileMode& mode, std::string& reason);

// For a process whose signal handlers are another's (the Python package's
// interpreter): CreateTemporary then leaves the handlers as they are, and a
// signal that ends the process leaves the temporary behind. Called before
// any temporary is made.
void KeepSignalHandlers();

// Whether name is, without following a link, the file id stands for.
bool IsFile(const std::string& name, const TFileId& id);

// Moves temporary to finalName; with noReplace an existing finalName stays
// and the move fails. false with the reason.
bool MoveIntoPlace(const std::string& temporary, const std::string& finalName, bool noReplace,
                   std::string& reason);

// After the temporary was renamed or removed.
void ForgetTemporary(const std::string& temporary);

// Whether the loader may read a temporary while it is still open for
// writing: not on Windows, where the loader's open shares reading only.
bool TemporaryReadableWhileWritten();

}  // namespace convert
