/*
 * Lets output files appear under their final names only once all the writing is done. Each file is
 * first made as a temporary in its target's folder and listed with its device and inode; Commit
 * then checks and moves the listed files one by one. Whatever is still listed at destruction is
 * deleted, so giving up without a Commit leaves the targets as they were. The caller closes the
 * returned FILE, and should do so before Commit, as buffered bytes may not have reached the file
 * yet.
 */
#include "tools/plom/PendingFiles.h"

#include <filesystem>

#include "tools/plom/SafeOutput.h"

namespace convert {
namespace {

// The folder as the platform splits names (Windows: "\\" and "/"), with its
// separator; empty for the current one.
std::string FolderOf(const std::string& name) {
    // For "out/a.obj" the base is "a.obj", so the first 9 - 5 = 4 characters, "out/", are kept.
    const std::string base = std::filesystem::path(name).filename().string();
    return name.substr(0, name.size() - base.size());
}

}  // namespace

TPendingFiles::~TPendingFiles() {
    // Commit takes each file it has moved off the list, so this loop meets only files that never
    // reached their place.
    for (const TFile& f : files_) {
        std::remove(f.Temporary.c_str());
        ForgetTemporary(f.Temporary);
    }
}

std::FILE* TPendingFiles::Create(const std::string& finalName, std::string& reason, std::string* temporaryName) {
    TTarget target;
    if (!InspectTarget(finalName, target, reason)) {
        reason = "cannot write: " + reason;
        return nullptr;
    }
    switch (target.Kind) {
    case TTargetKind::Missing:
        break;
    case TTargetKind::Link:
        reason = "not replaced: it is a symbolic link (name the file it points to)";
        return nullptr;
    case TTargetKind::Other:
        reason = std::string("not replaced: it is ") + target.What + ", not a regular file";
        return nullptr;
    case TTargetKind::Regular:
        if (rules_.NoClobber) {
            reason = "not replaced: it exists (--no-clobber)";
            return nullptr;
        }
        if (target.ReadOnly && !rules_.Force) {
            reason = "not replaced: it is read-only (--force replaces it)";
            return nullptr;
        }
        break;
    }
    // For a missing target, Mode is whatever InspectTarget left in it; for a regular one it is
    // handed on to the new file.
    return Make(finalName, false, target.Mode, reason, temporaryName);
}

std::FILE* TPendingFiles::CreateScratch(const std::string& nearName, std::string& reason,
                                        std::string& temporaryName) {
    return Make(nearName, true, 0, reason, &temporaryName);
}

std::FILE* TPendingFiles::Make(const std::string& finalName, bool scratch, unsigned keepMode, std::string& reason,
                               std::string* temporaryName) {
    // Asking again for the same name and kind discards the earlier temporary, so a final name has
    // at most one entry of each kind. A scratch file and an output may share a name, as both
    // fields are compared.
    for (TFile& f : files_) {
        if (f.Final != finalName || f.Scratch != scratch) continue;
        std::remove(f.Temporary.c_str());
        ForgetTemporary(f.Temporary);
        // The last entry fills the gap, which is cheap but changes the order in which Commit meets
        // the files.
        f = files_.back();
        files_.pop_back();
        break;
    }
    std::string temporary;
    TFileId id;
    std::FILE* file = CreateTemporary(FolderOf(finalName), keepMode, temporary, id, reason);
    if (!file) {
        reason = "cannot write: " + reason;
        return nullptr;
    }
    // Listed only once the temporary exists, so a failed creation leaves no entry to clean up.
    files_.push_back({finalName, temporary, id.Device, id.Inode, scratch});
    if (temporaryName) *temporaryName = temporary;
    return file;
}

bool TPendingFiles::Commit(std::string& file, std::string& reason) {
    // Works from the back: with a and then b listed, b is moved first. A failure returns with the
    // current entry still listed, so the destructor removes it and the rest, but files already
    // moved stay in place.
    while (!files_.empty()) {
        const TFile& f = files_.back();
        if (f.Scratch) {
            std::remove(f.Temporary.c_str());
            ForgetTemporary(f.Temporary);
            files_.pop_back();
            continue;
        }
        // Someone who may write to the folder may have swapped the temporary
        // for a link, or put a link or a FIFO in the target's place.
        if (!IsFile(f.Temporary, {f.Device, f.Inode})) {
            file = f.Final;
            reason = "not replaced: the temporary file was changed by someone else";
            return false;
        }
        TTarget target;
        if (InspectTarget(f.Final, target, reason) && target.Kind != TTargetKind::Missing &&
            target.Kind != TTargetKind::Regular) {
            file = f.Final;
            reason = "not replaced: it is no longer a regular file";
            return false;
        }
        // NoClobber is passed on again because the target may have appeared since Create looked.
        if (!MoveIntoPlace(f.Temporary, f.Final, rules_.NoClobber, reason)) {
            file = f.Final;
            return false;
        }
        ForgetTemporary(f.Temporary);
        files_.pop_back();
    }
    return true;
}

}  // namespace convert
