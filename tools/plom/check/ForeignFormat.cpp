/*
 * Guesses from a file's first bytes and its size whether it is an archive, a compressed file or a
 * mesh in another format, and words the advice for it. DetectForeignFormat tries its tests in
 * order and the first match wins: the PLOM opening line, then leading signatures, then the binary
 * STL size sum, then looser searches of the text. The format it returns is what ForeignFormatNote
 * turns into one line. No state is kept between calls.
 */
#include "tools/plom/check/ForeignFormat.h"

#include <cstring>

#include "loader/PlomWords.h"

namespace plomtool {
namespace {

// An s shorter than prefix compares unequal, since substr stops at the end of s, so short heads
// need no length test first.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view LeftTrimmed(std::string_view s) {
    size_t at = 0;
    while (at < s.size() && IsBlank(s[at])) ++at;
    return s.substr(at);
}

// Reads s[at] to s[at + 3] unchecked, so the caller must first see that at + 4 bytes are there.
// The bytes 2C 01 00 00 give 0x012C, 300.
uint32_t LittleEndian32(std::string_view s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// An OBJ is lines of statements; its first statement that is not a comment
// or empty names the file. Only statements that open real OBJ files count.
bool LooksLikeObj(std::string_view head) {
    size_t at = 0;
    while (at < head.size()) {
        // Lines are split at LF; a CR before it is a blank, so a line of CR alone trims to empty
        // and is skipped.
        size_t end = head.find('\n', at);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = LeftTrimmed(head.substr(at, end - at));
        at = end + 1;
        if (line.empty()) continue;
        if (line[0] == '#') continue;
        for (const char* statement : {"v ", "vn ", "vt ", "f ", "o ", "g ", "mtllib ", "usemtl ", "s "})
            if (StartsWith(line, statement)) return true;
        return false;
    }
    return false;
}

}  // namespace

TForeignFormat DetectForeignFormat(std::string_view head, int64_t fileSize) {
    if (StartsWith(head, plomword::InfoLine)) return TForeignFormat::None;
    if (StartsWith(head, "PK\x03\x04") || StartsWith(head, "PK\x05\x06")) return TForeignFormat::Zip;
    if (StartsWith(head, "\x1f\x8b")) return TForeignFormat::Gzip;
    // The 12-byte minimum covers the length field at bytes 8 to 11, which must equal the file's
    // size.
    if (StartsWith(head, "glTF") && head.size() >= 12 && LittleEndian32(head, 8) == static_cast<uint64_t>(fileSize))
        return TForeignFormat::Glb;
    if (StartsWith(head, "ply\n") || StartsWith(head, "ply\r\n")) return TForeignFormat::Ply;
    if (StartsWith(head, "OFF") && head.size() > 3 && IsBlank(head[3])) return TForeignFormat::Off;
    // A binary STL: an 80-byte header, a triangle count, 50 bytes a triangle;
    // its header may begin with "solid" too, so the size decides first.
    if (head.size() >= 84 && fileSize == 84 + 50 * static_cast<int64_t>(LittleEndian32(head, 80)))
        return TForeignFormat::StlBinary;
    const std::string_view text = LeftTrimmed(head);
    if (StartsWith(text, "solid") && text.find("facet") != std::string_view::npos) return TForeignFormat::StlAscii;
    if (StartsWith(text, "{") && text.find("\"asset\"") != std::string_view::npos) return TForeignFormat::Gltf;
    // Comes last because a short word at a line's start is the weakest evidence here.
    if (LooksLikeObj(head)) return TForeignFormat::Obj;
    return TForeignFormat::None;
}

std::string ForeignFormatNote(TForeignFormat format, const std::string& name) {
    const auto convert = [&name](const char* what, const char* from) {
        return std::string("this looks like ") + what + ", not a PLOM text: plom convert " + name + " OUT.plom --from " +
               from + " brings it into PLOM";
    };
    switch (format) {
        case TForeignFormat::None: return "";
        case TForeignFormat::Zip: return "this is a ZIP archive, not a PLOM text: unpack it first (unzip " + name + ")";
        case TForeignFormat::Gzip: return "this is a gzip file, not a PLOM text: unpack it first (gunzip -k " + name + ")";
        case TForeignFormat::Obj: return convert("an OBJ file", "obj");
        case TForeignFormat::Ply: return convert("a PLY file", "ply");
        case TForeignFormat::StlAscii: return convert("an ASCII STL file", "stl");
        case TForeignFormat::StlBinary: return convert("a binary STL file", "stl");
        case TForeignFormat::Off: return convert("an OFF file", "off");
        case TForeignFormat::Gltf: return convert("a glTF file", "gltf");
        case TForeignFormat::Glb: return convert("a binary glTF (GLB) file", "glb");
    }
    return "";
}

}  // namespace plomtool
