// Files of other formats under a PLOM name are named for what they are; a
// PLOM text, broken or not, never is.
#include <gtest/gtest.h>

#include <string>

#include "tools/plom/check/ForeignFormat.h"

namespace {

using plomtool::DetectForeignFormat;
using plomtool::TForeignFormat;

// The layout is an 80-byte header, a four-byte count and 50 bytes per triangle, so BinaryStl(2)
// has 184 bytes. Cut to 100 it still holds the count 2 but not the triangles, and must not be
// taken for STL.
std::string BinaryStl(uint32_t triangles, const std::string& header = "binary") {
    std::string bytes = header;
    // Pads a short header with spaces and would cut a longer one, so that the count always starts
    // at byte 80.
    bytes.resize(80, ' ');
    // Low byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(triangles >> (8 * i)));
    bytes.append(50 * static_cast<size_t>(triangles), '\0');
    return bytes;
}

std::string Glb() {
    // The lengths are given because the literals hold zero bytes, at which a plain C string would
    // end.
    std::string bytes("glTF\x02\x00\x00\x00", 8);
    bytes.append("\x14\x00\x00\x00", 4);  // 20 bytes in all
    // Brings the total to the 20 bytes stated above (8 + 4 + 8). One more byte, as in the "wrong
    // length" case, makes the stated length false and the answer None.
    bytes.append(8, '\0');
    return bytes;
}

TEST(ForeignFormat, EachFormatByItsOwnMarks) {
    // Bytes is a std::string so that zero bytes inside a case survive; the ZIP and gzip rows give
    // their lengths for the same reason.
    const struct {
        const char* Name;
        std::string Bytes;
        TForeignFormat Format;
    } cases[] = {
        {"ZIP", std::string("PK\x03\x04\x14\x00", 6), TForeignFormat::Zip},
        {"gzip", std::string("\x1f\x8b\x08\x00", 4), TForeignFormat::Gzip},
        {"OBJ after comments", "# Blender\n# www\n\nmtllib a.mtl\no Cube\nv 0 0 0\n", TForeignFormat::Obj},
        {"OBJ, CR LF", "v 0 0 0\r\nv 1 0 0\r\n", TForeignFormat::Obj},
        {"PLY", "ply\nformat ascii 1.0\n", TForeignFormat::Ply},
        {"PLY, CR LF", "ply\r\nformat binary_little_endian 1.0\r\n", TForeignFormat::Ply},
        {"ASCII STL", "solid cube\n  facet normal 0 0 1\n", TForeignFormat::StlAscii},
        {"binary STL", BinaryStl(2), TForeignFormat::StlBinary},
        {"binary STL whose header begins with solid", BinaryStl(1, "solid exported"), TForeignFormat::StlBinary},
        {"OFF", "OFF\n3 1 0\n", TForeignFormat::Off},
        {"glTF", "{\n  \"asset\": {\"version\": \"2.0\"}\n}", TForeignFormat::Gltf},
        {"GLB", Glb(), TForeignFormat::Glb},
        // PLOM texts, however broken, are PLOM's to diagnose.
        {"PLOM", "[info]\r\nformat    = plom\r\n", TForeignFormat::None},
        {"PLOM, LF alone", "[info]\nformat    = plom\nvertices  = 1\n", TForeignFormat::None},
        {"a comment before PLOM", "# by hand\r\n[info]\r\n", TForeignFormat::None},
        {"comments alone", "# a\n# b\n", TForeignFormat::None},
        {"empty", "", TForeignFormat::None},
        {"words", "solid state of things\n", TForeignFormat::None},
        {"a short binary STL", BinaryStl(2).substr(0, 100), TForeignFormat::None},
        {"glTF magic with the wrong length", Glb() + "x", TForeignFormat::None},
    };
    // The size is passed beside the bytes, and here it is always the whole length; the binary STL
    // and GLB cases depend on it.
    for (const auto& c : cases)
        EXPECT_EQ(DetectForeignFormat(c.Bytes, static_cast<int64_t>(c.Bytes.size())), c.Format) << c.Name;
}

}  // namespace
