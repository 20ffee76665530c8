/*
 * Writes output files under temporary names and moves them to their final names only on Commit.
 * Create checks the target against the rules and Make records the temporary in files_; Commit
 * checks the target again, because it may have changed meanwhile, and then moves the file.
 * Whatever is still in files_ when the object goes is deleted, so output that was never committed
 * leaves the old files as they were.
 */
#include "tools/plom/output/PendingFiles.h"

#include "tools/plom/output/SafeOutput.h"
#include "tools/plom/system/NameSeparator.h"

namespace plomoutput {
namespace {

// The folder as the platform splits names (Windows: "\\" and "/"), with its
// separator; empty for the current one.
std::string FolderOf(const std::string& name) {
    const size_t at = plomsys::LastSeparator(name);
    return at == std::string::npos ? std::string() : name.substr(0, at + 1);
}

// The bits and owner a file keeps, or takes from the file it copies.
TFileMode KeptMode(const TTarget& file, bool newContent) {
    TFileMode mode;
    mode.Keep = true;
    // New content does not inherit the set-user and set-group bits: 04755 becomes 0755. A file
    // that copies another's mode keeps them.
    mode.Mode = newContent ? file.Mode & ~06000u : file.Mode;
    mode.Owner = true;
    mode.User = file.User;
    mode.Group = file.Group;
    return mode;
}

}  // namespace

TPendingFiles::~TPendingFiles() {
    // Commit drops each entry it has moved, so only temporaries that never reached their final
    // name are removed here.
    for (const TFile& f : files_) RemoveTemporary(f.Temporary);
}

std::string TPendingFiles::Untouchable(const TTarget& target) const {
    // Only a regular file is compared by id; Create and Commit deal with the other kinds
    // themselves.
    if (target.Kind != TTargetKind::Regular) return {};
    for (const TFileId& id : rules_.Inputs)
        if (id == target.Id) return "not written: it is the input";
    for (const TFileId& id : rules_.Named)
        if (id == target.Id) return "not written: it is a file the input refers to";
    return {};
}

std::FILE* TPendingFiles::Create(const std::string& finalName, std::string& reason, std::string* temporaryName,
                                 const TNewFile& how) {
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
        reason = Untouchable(target);
        if (!reason.empty()) return nullptr;
        if (how.NoReplace) {
            reason = "not replaced: it exists";
            return nullptr;
        }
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
    TFileMode mode;
    if (target.Kind == TTargetKind::Regular) mode = KeptMode(target, true);
    if (!how.ModeOf.empty()) {
        TTarget like;
        // The mode of ModeOf wins over that of the replaced file; if it cannot be inspected or is
        // not a regular file, the mode chosen above stays.
        if (InspectTarget(how.ModeOf, like, reason) && like.Kind == TTargetKind::Regular) mode = KeptMode(like, false);
    }
    return Make(finalName, false, mode, how.NoReplace, reason, temporaryName);
}

std::FILE* TPendingFiles::CreateScratch(const std::string& nearName, std::string& reason,
                                        std::string& temporaryName) {
    return Make(nearName, true, {}, false, reason, &temporaryName);
}

std::FILE* TPendingFiles::Make(const std::string& finalName, bool scratch, const TFileMode& mode, bool noReplace,
                               std::string& reason, std::string* temporaryName) {
    // Asking again for the same name drops the earlier temporary, so a name has at most one entry
    // of each sort, scratch or final.
    for (TFile& f : files_) {
        if (f.Final != finalName || f.Scratch != scratch) continue;
        RemoveTemporary(f.Temporary);
        // The last entry fills the gap, so files_ keeps no order. The loop must stop right after,
        // since f may refer to the entry just popped.
        f = files_.back();
        files_.pop_back();
        break;
    }
    TTemporary temporary;
    std::FILE* file = CreateTemporary(FolderOf(finalName), mode.Keep, temporary, reason);
    if (!file) {
        reason = "cannot write: " + reason;
        return nullptr;
    }
    files_.push_back({finalName, temporary, scratch, mode, noReplace});
    if (temporaryName) *temporaryName = temporary.Name;
    return file;
}

// Works from the back of files_ and stops at the first failure, naming that file. Files moved
// before it stay in place; the failed one and the rest remain in files_.
bool TPendingFiles::Commit(std::string& file, std::string& reason) {
    while (!files_.empty()) {
        const TFile& f = files_.back();
        if (f.Scratch) {
            RemoveTemporary(f.Temporary);
            files_.pop_back();
            continue;
        }
        // Someone who may write to the folder may have swapped the temporary
        // for a link, or put a link or a FIFO in the target's place.
        if (!IsFile(f.Temporary)) {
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
        // Checked again because the name may have come to stand for an input since Create. The
        // assignment also clears any text InspectTarget left in reason.
        reason = Untouchable(target);
        if (!reason.empty()) {
            file = f.Final;
            return false;
        }
        // Mode and owner are set while the file still has its temporary name, so a failure here
        // leaves the target untouched.
        if (f.Mode.Keep && !SetMode(f.Temporary, f.Mode, reason)) {
            file = f.Final;
            return false;
        }
        // The no-replace wish goes along with the move, as a file may have appeared at the name
        // after Create looked.
        if (!MoveIntoPlace(f.Temporary, f.Final, rules_.NoClobber || f.NoReplace, reason)) {
            file = f.Final;
            // When only the caller of Create asked for no replacing, a failed move is put down to
            // an existing file if something now stands at the name.
            if (f.NoReplace && !rules_.NoClobber && InspectTarget(f.Final, target, reason) &&
                target.Kind != TTargetKind::Missing)
                reason = "not replaced: it exists";
            return false;
        }
        files_.pop_back();
    }
    return true;
}

}  // namespace plomoutput
