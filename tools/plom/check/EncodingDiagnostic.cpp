/*
 * Explains a file that is not stored as one byte per character, filling the diagnostic with a
 * kind, a message, notes and, where it can, a repair. The detected encoding picks the path: plain
 * bytes return false and leave the diagnostic untouched, a UTF-8 mark is simply cut off, and
 * UTF-16 is narrowed pair by pair.
 */
#include "tools/plom/check/EncodingDiagnostic.h"

#include "loader/PlomWords.h"

namespace plomtool {

bool EncodingDiagnostic(TFileBytes& file, bool whole, TDiagnostic& d) {
    const TEncoding encoding = file.Encoding();
    if (encoding == TEncoding::Bytes) return false;
    d.Place.Offset = 0;
    if (encoding == TEncoding::Utf8Bom) {
        d.Kind = TKind::Utf8Bom;
        d.Message = std::string("the file begins with a UTF-8 byte-order mark (EF BB BF), which stands before \"") +
                    plomword::InfoLine + "\" on its first line";
        d.Notes.push_back({TPlace(), "save the file as UTF-8 without a byte-order mark (or as ANSI); PowerShell 5: "
                                     "Out-File -Encoding ascii"});
        d.FixIts.push_back({0, 3, ""});
        return true;
    }
    const bool little = encoding == TEncoding::Utf16LeBom || encoding == TEncoding::Utf16Le;
    const bool mark = encoding == TEncoding::Utf16LeBom || encoding == TEncoding::Utf16BeBom;
    d.Kind = TKind::Utf16Text;
    d.Message = std::string("the file is UTF-16 (") + (little ? "little" : "big") + "-endian, " +
                (mark ? "with" : "without") + " a byte-order mark): two bytes per character, where PLOM has one";
    d.Notes.push_back({TPlace(), "PowerShell 5 writes UTF-16 with '>' and Out-File: write with Out-File "
                                 "-Encoding ascii (or Set-Content), or save the file as ANSI; converting its line "
                                 "ends does not help"});
    // Each character below 256 back to its byte, when all are.
    std::string bytes = file.Read(0, file.Size());
    std::string text;
    bool narrow = bytes.size() % 2 == 0;
    // Stops at the first pair whose high byte is not 0, but that pair's low byte has been appended
    // by then, so the last byte of text stands for the failing character. For FF FE 41 00 AC 20,
    // text holds two bytes and the place below is 2 + 2 * 1 = 4.
    for (size_t i = mark ? 2 : 0; narrow && i + 1 < bytes.size(); i += 2) {
        const unsigned char high = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        narrow = high == 0;
        text.push_back(bytes[little ? i : i + 1]);
    }
    // The repair replaces everything from 0 to the file's size, so it is offered only when the
    // bytes read are the whole file.
    if (narrow && whole) {
        d.FixIts.push_back({0, file.Size(), text});
    } else if (!narrow && bytes.size() % 2 == 0) {
        // The repair would have to choose bytes for it: it is left to the author.
        const int64_t at = (mark ? 2 : 0) + 2 * static_cast<int64_t>(text.size() - 1);
        d.Notes.push_back({at, "the character at byte " + std::to_string(at) +
                                                  " is above U+00FF and has no single-byte form, so the text is "
                                                  "not rewritten mechanically"});
    }
    return true;
}

}  // namespace plomtool
