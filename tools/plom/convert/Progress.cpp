/*
 * Redraws one stderr line in place by starting it with a carriage return. Phase resets the
 * counters, Draw and DrawBytes paint once ShowAfter has passed since construction, and Clear wipes
 * the line if one is shown.
 */
#include "tools/plom/convert/Progress.h"

#include <unistd.h>

#include <cstdio>

#include "tools/plom/system/ConsoleText.h"

namespace convert {
namespace {

constexpr auto ShowAfter = std::chrono::milliseconds(1000);
constexpr int BarWidth = 40;

}  // namespace

TProgress::TProgress() : TProgress(isatty(STDERR_FILENO) == 1) {}

TProgress::TProgress(bool enabled) : enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

TProgress::~TProgress() { Clear(); }

void TProgress::Phase(const char* name, uint64_t total) {
    name_ = name;
    total_ = total;
    // -1 equals no percentage, so the phase's first Draw is not taken for a repeat.
    lastPercent_ = -1;
    lastBytes_ = 0;
    if (total != 0) Draw(0);
}

void TProgress::DrawBytes(uint64_t written) {
    // Set even while nothing is shown, so Bytes waits for another mebibyte before the clock is
    // read again.
    lastBytes_ = written;
    if (!shown_ && std::chrono::steady_clock::now() - start_ < ShowAfter) return;
    shown_ = true;
    plomsys::Print(stderr, "\r%-8s %10.1f MB", name_, static_cast<double>(written) / 1048576.0);
    std::fflush(stderr);
}

void TProgress::Draw(uint64_t done) {
    if (!enabled_ || total_ == 0) return;
    if (!shown_ && std::chrono::steady_clock::now() - start_ < ShowAfter) return;
    const int percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    shown_ = true;
    char bar[BarWidth + 1];
    // Rounded down: 32 percent fills 32 * 40 / 100 = 12 cells.
    const int filled = percent * BarWidth / 100;
    for (int i = 0; i < BarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[BarWidth] = 0;
    plomsys::Print(stderr, "\r%-8s [%s] %3d%%", name_, bar, percent);
    std::fflush(stderr);
}

void TProgress::Clear() {
    if (!shown_) return;
    // Blanks 56 columns, the bar's whole line: 8 + 2 + 40 + 2 + 4.
    plomsys::Print(stderr, "\r%*s\r", BarWidth + 16, "");
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace convert
