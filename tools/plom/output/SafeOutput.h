#pragma once
// The system's side of writing an output safely: what the target is now, a
// temporary file made so that no one else's file or link can stand in for
// it, and the removal of temporaries when a signal ends the process.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/plom/output/FileId.h"

namespace plomoutput {

enum class TTargetKind { Missing, Regular, Link, Other };

struct TTarget {
    TTargetKind Kind = TTargetKind::Missing;
    const char* What = "";  // for Other: "a FIFO", "a folder", ...
    unsigned Mode = 0;      // permission bits of a regular file, set-ID bits included
    uint32_t User = 0, Group = 0;  // its owner
    bool ReadOnly = false;  // a regular file we may not write to
    TFileId Id;             // which file a regular file is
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

// A temporary file, from its making to its rename or removal. What the
// system holds of it (descriptors, its name in its folder) is in the
// process's list of temporaries, at Slot.
struct TTemporary {
    std::string Name;  // opens it for reading while it is written
    TFileId Id;
    int Slot = -1;
};

// A new file in folder (empty: the current one), opened for writing, that
// no one else's file or link can stand in for. On Linux it has no name
// (O_TMPFILE) where the file system allows, so that no signal, SIGKILL
// included, can leave it behind; else it gets a random short name, created
// exclusively and never through a link, and is removed by its folder's
// descriptor if a signal that may be caught ends the process (which then
// ends with that signal, as it would have; a signal the process was started
// with ignored stays ignored). The folder is held open, so that a folder
// swapped for a link meanwhile is seen (MoveIntoPlace). private: readable by
// its owner only until SetMode gives it its own bits. Null with the reason
// when it cannot be made.
std::FILE* CreateTemporary(const std::string& folder, bool isPrivate, TTemporary& temporary, std::string& reason);

// Gives the temporary its mode: the owner first, where permitted, then the
// bits; a set-ID bit only with the owner (or group) it was meant for. false
// with the reason when it is no longer the file made or the bits cannot be
// set.
bool SetMode(const TTemporary& temporary, const TFileMode& mode, std::string& reason);

// For a process whose signal handlers are another's (the Python package's
// interpreter): CreateTemporary then leaves the handlers as they are, and a
// signal that ends the process leaves a named temporary behind (an unnamed
// one never stays). Called before any temporary is made.
void KeepSignalHandlers();

// Whether the temporary's name, without following a link, is still the file
// made (one without a name always is).
bool IsFile(const TTemporary& temporary);

// Gives the temporary finalName, which must be in the folder it was made in
// as that folder is now; with noReplace an existing finalName stays and the
// move fails. Done, the temporary is no longer pending; false with the
// reason, and it still is.
bool MoveIntoPlace(const TTemporary& temporary, const std::string& finalName, bool noReplace, std::string& reason);

// Removes a temporary not moved into place, through its folder's descriptor.
void RemoveTemporary(const TTemporary& temporary);

// Whether a temporary may be made without a name where the system allows
// (the default); without, every one is named, as on systems that have none.
void AllowUnnamedTemporaries(bool allow);

}  // namespace plomoutput
