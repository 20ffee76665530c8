#pragma once
// A mesh written as plom convert writes it: through the converter's writer
// into a temporary file made beside the target, renamed over the target at
// the end; when asked, also checked as plom check checks it while it is
// written, and renamed only when it loads.
#include <mutex>
#include <string>

#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/convert/plom/PlomMesh.h"
#include "tools/plom/convert/plom/PlomWriter.h"

namespace plompy {

struct TWriteOutcome {
    bool Written = false;
    int Errno = 0;                  // of a failed system call, else 0
    std::string Reason;             // why nothing was written
    plomtool::TCheckedFile Check;   // of the file written, when checked
};

// The safe output keeps one list of temporaries for the process (for its
// signal handler): writes and repairs on several threads take turns at it.
std::mutex& PendingListLock();

// Runs without the interpreter: the caller has let the GIL go. The mesh has
// been validated: finite numbers, indices inside its vertices.
TWriteOutcome WriteMesh(const std::string& path, const convert::TPlomMesh& mesh, int indexBase,
                        convert::TDigits digits, bool check);

}  // namespace plompy
