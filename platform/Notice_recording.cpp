// Recording notice: written to standard error and recorded for tests.
#include <cstdio>

#include "platform/Notice.h"
#include "platform/NoticeProbe.h"

namespace {
bool quiet = false;
}

namespace NoticeProbe {
std::vector<Shown>& Recorded() {
    static std::vector<Shown>* shown = new std::vector<Shown>;
    return *shown;
}
void SetQuiet(bool q) { quiet = q; }
}  // namespace NoticeProbe

void ShowNotice(const char* caption, const char* text) {
    NoticeProbe::Recorded().push_back({caption, text});
    if (!quiet) std::fprintf(stderr, "[%s] %s\n", caption, text);
}
