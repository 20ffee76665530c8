/*
 * Turns option words into values for the renderer. Each parser accepts a whole word only, with
 * exact case, and assigns its target after everything has matched, so a refused word changes
 * nothing.
 */
#include <cstring>

#include "host/render/Render.h"

namespace render {

namespace {

// A positive decimal number of at most 5 digits, up to `end` (or to the
// end of the text when `end` is 0). Returns the position after it.
const char* ReadSide(const char* p, char end, int& value) {
    int v = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Five digits keep v at 99999 or less, far from overflow. Leading zeros count too, so
        // "000800" is refused.
        if (++digits > 5) return nullptr;
        v = v * 10 + (*p - '0');
    }
    // Refuses an empty number, zero, and anything but the expected character after the digits.
    if (digits == 0 || *p != end || v == 0) return nullptr;
    value = v;
    return p;
}

}  // namespace

bool ParseSize(const char* text, int& width, int& height) {
    if (text == nullptr) return false;
    int w = 0, h = 0;
    const char* p = ReadSide(text, 'x', w);
    // p stands on the 'x', so the height starts one further on. "800x600" passes, "800x" and
    // "800x600a" do not.
    if (p == nullptr || ReadSide(p + 1, '\0', h) == nullptr) return false;
    width = w;
    height = h;
    return true;
}

bool ParseView(const char* text, View& view) {
    if (text == nullptr) return false;
    static const struct { const char* word; View view; } views[] = {
        {"iso", View::Iso}, {"top", View::Top}, {"front", View::Front}, {"side", View::Side}};
    for (const auto& v : views)
        if (std::strcmp(text, v.word) == 0) {
            view = v.view;
            return true;
        }
    return false;
}

bool ParseIndexBase(const char* text, IndexBase& base) {
    if (text == nullptr) return false;
    static const struct { const char* word; IndexBase base; } bases[] = {
        {"0", IndexBase::Zero}, {"1", IndexBase::One}, {"auto", IndexBase::Auto}};
    for (const auto& b : bases)
        if (std::strcmp(text, b.word) == 0) {
            base = b.base;
            return true;
        }
    return false;
}

}  // namespace render
