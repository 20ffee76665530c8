#pragma once
// Where the loader's loops stand at each element, for a tool that says where
// things are without reading the file again. The module's loader takes
// TNoElementHook: its calls are empty and inline, and their arguments have no
// effect, so the module's loops compile to the code they are without them.
// A tool's hook has the same three calls (see PlomLoader.h); it is handed
// the reader, whose position and block it may look at but not move.
#include <cstdint>

class TLineReader;

// Parts of a strip told to StripPart beside its indices 0, 1, ...
constexpr int32_t StripLengthPart = -1;  // the value after "len="
constexpr int32_t StripColourPart = -3;  // the first number after "col="
// Not told by the loader: a tool's name for the strip's first line, its tag.
constexpr int32_t StripTagPart = -2;

struct TNoElementHook {
    // Element `element` of the section `stage` begins: its first number (for
    // a strip: its tag) is the next token from the reader's position.
    void Element(int32_t stage, int32_t element, const TLineReader& reader) { (void)stage, (void)element, (void)reader; }
    // Its numbers are read: the reader stands behind them, before the rest of
    // its line is passed over.
    void ElementRead(const TLineReader& reader) { (void)reader; }
    // A part of the current strip begins: its number is the next token.
    void StripPart(int32_t part, const TLineReader& reader) { (void)part, (void)reader; }
};
