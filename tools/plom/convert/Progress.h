#pragma once
// A progress bar on stderr for long work: shown only when stderr is a
// terminal, and only once the conversion has run for about a second, so that
// quick runs and redirected output stay clean.
#include <chrono>
#include <cstdint>

namespace convert {

class TProgress {
public:
    TProgress();
    // enabled false: never shown (a library's caller has its own terminal).
    explicit TProgress(bool enabled);
    ~TProgress();  // clears a bar still shown

    // A new phase ("reading", "strips", "writing") of total steps; 0 for
    // work of unknown size, which shows the bytes written instead.
    void Phase(const char* name, uint64_t total);
    // done of the phase's total steps are finished; cheap to call often.
    void Step(uint64_t done) {
        if (enabled_ && (done & 0xFFF) == 0) Draw(done);
    }
    // Bytes written so far, for a phase of unknown size.
    void Bytes(uint64_t written) {
        if (enabled_ && written - lastBytes_ >= (uint64_t(1) << 20)) DrawBytes(written);
    }
    // For callers that report fractions (0..1).
    void Fraction(double f) { Draw(static_cast<uint64_t>(f * static_cast<double>(total_))); }
    void Clear();

private:
    void Draw(uint64_t done);
    void DrawBytes(uint64_t written);

    bool enabled_;
    bool shown_ = false;
    const char* name_ = "";
    uint64_t total_ = 1;
    int lastPercent_ = -1;
    uint64_t lastBytes_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace convert
