#include "tools/plom/PendingFiles.h"

#include "tools/plom/SafeOutput.h"

namespace convert {

TPendingFiles::~TPendingFiles() {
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
    for (TFile& f : files_) {
        if (f.Final != finalName) continue;
        std::remove(f.Temporary.c_str());
        ForgetTemporary(f.Temporary);
        f = files_.back();
        files_.pop_back();
        break;
    }
    const size_t slash = finalName.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : finalName.substr(0, slash + 1);
    std::string temporary;
    TFileId id;
    std::FILE* file = CreateTemporary(folder, target.Mode, temporary, id, reason);
    if (!file) {
        reason = "cannot write: " + reason;
        return nullptr;
    }
    files_.push_back({finalName, temporary, id.Device, id.Inode});
    if (temporaryName) *temporaryName = temporary;
    return file;
}

bool TPendingFiles::Commit(std::string& file, std::string& reason) {
    while (!files_.empty()) {
        const TFile& f = files_.back();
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
