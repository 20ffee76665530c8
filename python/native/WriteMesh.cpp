/*
 * Writes a mesh so that the target's name appears only once everything has succeeded. WriteMesh
 * checks the counts against the format's limits, writes and closes a temporary file, looks at the
 * verdict of the check that ran alongside, if asked for, and only then commits. Each earlier
 * return leaves Written false and a Reason, and the pending holder's destructor clears up.
 * PendingListLock is held for each step on the pending list but not during the writing, so meshes
 * on several threads are written in parallel.
 */
#include "python/native/WriteMesh.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/FpuControl.h"
#include "tools/plom/convert/FollowingCheck.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/convert/PlomLimits.h"
#include "tools/plom/convert/Progress.h"

namespace plompy {
namespace {

// The pending files, with their list taken in turns.
class TPendingInTurn {
public:
    TPendingInTurn() = default;
    ~TPendingInTurn() {
        // The reset stands inside the lock: left to the implicit member destruction, the pending
        // files would go after the guard had released the mutex.
        std::lock_guard<std::mutex> turn(PendingListLock());
        files_.reset();
    }
    std::FILE* Create(const std::string& name, std::string& reason, std::string* temporary) {
        std::lock_guard<std::mutex> turn(PendingListLock());
        return files_->Create(name, reason, temporary);
    }
    bool Commit(std::string& file, std::string& reason) {
        std::lock_guard<std::mutex> turn(PendingListLock());
        return files_->Commit(file, reason);
    }

private:
    std::optional<plomoutput::TPendingFiles> files_{std::in_place};
};

}  // namespace

std::mutex& PendingListLock() {
    static std::mutex lock;
    return lock;
}

TWriteOutcome WriteMesh(const std::string& path, const convert::TPlomMesh& mesh, int indexBase,
                        convert::TDigits digits, bool check) {
    FpuControlScope fpu(ModuleFpuControlWord);
    TWriteOutcome outcome;
    convert::TPlomCounts counts;
    counts.Vertices = mesh.VertexCount();
    counts.Triangles = mesh.TriangleCount();
    counts.Strips = mesh.Strips.size();
    // Strips of 3, 7 and 5 indices give 7.
    for (const convert::TMeshStrip& s : mesh.Strips) counts.LongestStrip = std::max<uint64_t>(counts.LongestStrip, s.Count);
    outcome.Reason = convert::CheckPlomCounts(counts, indexBase);
    if (!outcome.Reason.empty()) return outcome;

    TPendingInTurn pending;
    std::string temporary;
    // Cleared so that a refusal that sets no errno is not reported with a stale one.
    errno = 0;
    std::FILE* f = pending.Create(path, outcome.Reason, &temporary);
    if (!f) {
        outcome.Errno = errno;
        return outcome;
    }
    convert::TProgress progress(false);  // no bar on the caller's terminal
    std::unique_ptr<convert::TFollowingCheck> following;
    if (check) following = std::make_unique<convert::TFollowingCheck>(temporary);
    bool written = false;
    try {
        written = convert::TPlomWriter(mesh, digits).Write(indexBase, f, progress, following ? &following->File() : nullptr);
        // Taken before fclose, which can overwrite errno.
        outcome.Errno = errno;
    } catch (...) {
        std::fclose(f);  // the temporary file goes with pending
        throw;
    }
    // Closing flushes the last buffered bytes, so a full disk may show only here. An earlier write
    // failure keeps its own errno.
    if (std::fclose(f) != 0 && written) {
        written = false;
        outcome.Errno = errno;
    }
    if (!written) {
        outcome.Reason = std::string("cannot write: ") + std::strerror(outcome.Errno);
        return outcome;
    }
    if (following) outcome.Check = following->Result();
    outcome.Check.Path = path;  // found in the temporary file, told of the one it becomes
    if (following && !outcome.Check.Loads()) {
        outcome.Errno = 0;
        outcome.Reason = "not written: the file made does not load (code " + std::to_string(outcome.Check.Result) + ")";
        return outcome;
    }
    std::string file;
    errno = 0;
    if (!pending.Commit(file, outcome.Reason)) {
        outcome.Errno = errno;
        return outcome;
    }
    // Drops whatever errno the successful write left behind.
    outcome.Errno = 0;
    outcome.Written = true;
    return outcome;
}

}  // namespace plompy
