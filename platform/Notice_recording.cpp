// Recording notice: written to standard error and recorded for tests.
#include <cstdio>

#include "platform/Notice.h"
#include "platform/NoticeProbe.h"

namespace {
bool quiet = false;
std::function<void(const NoticeProbe::Shown&)>& hook() {
    // Never destroyed, so a notice shown during static destruction still finds a live hook.
    static auto* h = new std::function<void(const NoticeProbe::Shown&)>;
    return *h;
}
}

namespace NoticeProbe {
std::vector<Shown>& Recorded() {
    static std::vector<Shown>* shown = new std::vector<Shown>;
    return *shown;
}
void SetQuiet(bool q) { quiet = q; }
void SetShowHook(std::function<void(const Shown&)> h) { hook() = std::move(h); }
}  // namespace NoticeProbe

void ShowNotice(const char* caption, const char* text) {
    // Both pointers must be non-null, since each is copied into a std::string.
    NoticeProbe::Recorded().push_back({caption, text});
    // The hook gets a reference into the vector, which clearing or growing Recorded() would
    // invalidate.
    if (hook()) hook()(NoticeProbe::Recorded().back());
    if (!quiet) std::fprintf(stderr, "[%s] %s\n", caption, text);
}
