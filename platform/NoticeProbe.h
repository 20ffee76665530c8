#pragma once
// Recording builds only (native, and the loader's unit tests): what the notice seam would have shown, for tests.
#include <functional>
#include <string>
#include <vector>

namespace NoticeProbe {
struct Shown {
    std::string Caption;
    std::string Text;
};
std::vector<Shown>& Recorded();  // in order; tests clear it
void SetQuiet(bool quiet);       // true: record without writing to standard error
// Called as each notice is shown, while the user would still see it (the
// box is up); an empty hook for none.
void SetShowHook(std::function<void(const Shown&)> hook);
}  // namespace NoticeProbe
