#pragma once
// Fault injection as a sweep: the nth request made to fail, n = 1, 2, ..., in
// both modes (that request only, or it and every later one, as an allocator
// or a file that has given out), until a run injected no fault: the work
// then ran past every request it makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace plomtest {

enum class FaultMode { Transient, Persistent };

inline const char* ModeName(FaultMode mode) {
    return mode == FaultMode::Transient ? "transient" : "persistent";
}

// arm(n, mode) makes the nth request from now fail (n = 0: none); run(n, mode)
// does the work and checks what came of it; injected() tells how many faults
// the run met. Stops at the first run that fails a check.
template <class Arm, class Run, class Injected>
void SweepFaults(Arm arm, Run run, Injected injected,
                 std::initializer_list<FaultMode> modes = {FaultMode::Transient, FaultMode::Persistent}) {
    constexpr int32_t Limit = 100000;
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result.total_part_count();
    for (FaultMode mode : modes) {
        for (int32_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(ModeName(mode)) + " fault at request " + std::to_string(n));
            ASSERT_LT(n, Limit) << "the work never ran without a fault";
            arm(n, mode);
            run(n, mode);
            const int32_t faults = injected();
            arm(0, mode);
            if (result.total_part_count() != parts) return;
            if (faults == 0) break;
        }
    }
}

}  // namespace plomtest
