/*
 * Runs the check on its own thread while the caller writes the file, and hands the outcome over
 * through result_ or failure_, which Result reads only after the join. Where no thread starts,
 * Result does the check itself.
 */
#include "tools/plom/convert/FollowingCheck.h"

#include <system_error>

#include "platform/FpuControl.h"
#include "tools/plom/convert/plom/Threads.h"

namespace convert {

TFollowingCheck::TFollowingCheck(std::string path) : path_(std::move(path)) {
    // The loader's conversions read with the caller's precision.
    const uint16_t fpu = GetFpuControlWord();
    try {
        thread_ = TThread([this, fpu] {
            SetFpuControlWord(fpu);
            try {
                plomtool::TCheckOptions options;
                options.Growing = &growing_;
                result_ = plomtool::LoadAndCheck(path_, options);
            } catch (...) {
                // Kept for Result, which throws it again on the caller's thread.
                failure_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // Checked in Result, once the file is whole.
    }
}

TFollowingCheck::~TFollowingCheck() {
    // Done comes before join, since the reader may still be waiting for more of the file.
    growing_.Done();
    if (thread_.joinable()) thread_.join();
}

plomtool::TCheckedFile TFollowingCheck::Result() {
    growing_.Done();
    if (!thread_.joinable()) return plomtool::LoadAndCheck(path_);
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(result_);
}

}  // namespace convert
