#pragma once
// The check of a file while it is written: plom check's load and warnings
// on a thread of their own, reading the file itself as it grows, so that the
// verdict on what was written is ready about when the writing ends.
//   TFollowingCheck check(temporary);
//   writer.Write(..., &check.File());  // tells each block that reaches the file
//   plomtool::TCheckedFile verdict = check.Result();
#include <exception>
#include <string>

#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/convert/plom/GrowingFile.h"
#include "tools/plom/convert/plom/Threads.h"

namespace convert {

class TFollowingCheck {
public:
    explicit TFollowingCheck(std::string path);
    // Tells the reader the writing is over and waits for it; without it the
    // check ends as the file is: a check that is not asked for is not kept.
    ~TFollowingCheck();
    TFollowingCheck(const TFollowingCheck&) = delete;
    TFollowingCheck& operator=(const TFollowingCheck&) = delete;

    plomtool::TGrowingFile& File() { return growing_; }
    // Once the writer is done with the file, written whole or not: the check
    // of what it holds. What the check threw is thrown here.
    plomtool::TCheckedFile Result();

private:
    std::string path_;
    plomtool::TGrowingFile growing_;
    plomtool::TCheckedFile result_;
    std::exception_ptr failure_;
    TThread thread_;  // not joinable: no thread to be had, the check runs in Result
};

}  // namespace convert
