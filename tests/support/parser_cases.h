/*
 * Builds one shared table of PLOM texts, each paired with the result code and the model that
 * loading it must give. Info and Header() supply the usual opening lines, so that a case spells
 * out just the part it varies, and the Expect functions look at the loaded model afterwards. The
 * cases go in file order: header, vertices, normals and triangles, strips. One rule runs through
 * the codes: a number that reads well but is out of range gives the code of its section, as dim=4
 * gives CodeBadVertices, while text that is no number, as dim=abc, gives CodeIoOrFormatError.
 */
#pragma once
// The table of whole PLOM files of the loader's tests, each with its result
// code and the fields of the model it decides. The tools' tests load the
// same files to show that their verdict is the module's.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/parser_load.h"

namespace plomtest {

using Check = std::function<void(const TTriStrips&)>;

// A key fills ten columns, two separator bytes follow and the value starts in column 13, so the
// blanks here matter. Header() and Cases() build on this string, which must be initialised before
// either is called.
inline const std::string Info = "[info]\r\nformat    = plom\r\n";

// The header with a vertex count and the empty line that ends it.
inline std::string Header(const std::string& vertices, const std::string& more = "") {
    // The count is passed as text so that a case can give abc or -1. Each line in more must bring
    // its own CR LF, as in Header("1", "strips    = 2\r\n"); the last CR LF makes the empty line.
    return Info + "vertices  = " + vertices + "\r\n" + more + "\r\n";
}

// One file and its expected outcome. Expect can be set for a failing Code too: the invalid normal
// and the strips cut short check what the model holds after the error.
struct FileCase {
    const char* Name;
    // A std::string, not a C string, because one case has a byte 0 in the middle.
    std::string Bytes;
    int32_t Code;
    // Calling an empty std::function throws, so test it before the call.
    Check Expect;  // may be empty
};

// Checks one strip against the indices given; an empty list demands that no index array exists at
// all. The ASSERT lines leave just this function, so the calling check goes on after a failure.
inline void ExpectStrip(const TStrip& s, std::vector<int32_t> indices) {
    ASSERT_EQ(s.Len, static_cast<int32_t>(indices.size()));
    if (indices.empty()) {
        EXPECT_TRUE(s.Indices.Data == nullptr);
        return;
    }
    // Must hold before the loop, which would otherwise index past a shorter array.
    ASSERT_EQ(s.Indices.Length(), s.Len);
    for (int32_t k = 0; k < s.Len; ++k) EXPECT_EQ(s.Indices[k], indices[k]) << "index " << k;
}

// The table is built on the first call and lives until the program ends, so references to its
// cases stay good.
inline const std::vector<FileCase>& Cases() {
    // The first group writes its files out in full, since Info would fix the very lines it varies.
    static const std::vector<FileCase> cases = {
        // The header line and the format line.
        {"lines ended by LF alone", "[info]\nformat    = plom\nvertices  = 1\n\n", CodeBadInfo, {}},
        {"[INFO] in capitals", "[INFO]\r\nformat    = plom\r\nvertices  = 1\r\n", CodeOk,
         [](const TTriStrips& m) { EXPECT_EQ(m.VertexCount, 1); }},
        {"[info] with a trailing blank", "[info] \r\nformat    = plom\r\nvertices  = 1\r\n", CodeBadInfo, {}},
        {"empty file", "", CodeBadInfo, {}},
        {"format word in capitals", "[info]\r\nformat    = PLOM\r\nvertices  = 1\r\n", CodeOk,
         [](const TTriStrips& m) { ExpectText(m.Format, "PLOM"); }},
        {"longer format word cut to four", "[info]\r\nformat    = plomx\r\nvertices  = 1\r\n", CodeOk,
         [](const TTriStrips& m) { ExpectText(m.Format, "plom"); }},
        {"separator bytes not examined", "[info]\r\nformat    \t\tplom\r\nvertices  ##1\r\n", CodeOk,
         [](const TTriStrips& m) { EXPECT_EQ(m.VertexCount, 1); }},
        {"three-letter format word", "[info]\r\nformat    = plo\r\nvertices  = 1\r\n", CodeBadInfo, {}},
        {"format key not in columns 1 to 10", "[info]\r\nformat   = plom\r\nvertices  = 1\r\n", CodeBadInfo, {}},

        // Header keys.
        {"no vertices key", Info + "name      = x\r\n\r\n", CodeBadInfo, {}},
        {"vertices 0", Header("0"), CodeBadInfo, {}},
        {"vertices -1", Header("-1"), CodeBadInfo, {}},
        {"vertex array too large to size", Header("100000000"), CodeBadInfo, {}},
        {"vertices abc", Header("abc"), CodeIoOrFormatError, {}},
        {"count on a later line, header goes on", Info + "vertices  = \r\n\r\n4\r\ntriangles = 2\r\n\r\n", CodeOk,
         [](const TTriStrips& m) {
             // The value after the key is empty, so reading the number runs on over the line ends
             // to the 4. The empty line passed on the way does not end the header, and the
             // triangles key is still taken.
             EXPECT_EQ(m.VertexCount, 4);
             EXPECT_EQ(m.Vertices.Length(), 4);
             EXPECT_EQ(m.TriangleCount, 2);
             EXPECT_EQ(m.Triangles.Length(), 2);
         }},
        {"keys twice take the later value",
         Info + "name      = first\r\nname      = second one\r\nvertices  = 3\r\nvertices  = 2\r\n\r\n", CodeOk,
         [](const TTriStrips& m) {
             ExpectText(m.Name, "second one");
             // The array must follow the later count as well, not keep the three elements of the
             // first.
             EXPECT_EQ(m.VertexCount, 2);
             EXPECT_EQ(m.Vertices.Length(), 2);
         }},
        {"empty text values, blanks kept",
         Info + "name      = \r\ndescript  =   two  \r\nvertices  = 1\r\n\r\n", CodeOk,
         [](const TTriStrips& m) {
             ExpectText(m.Name, "");
             // Three blanks stand after the equals sign: the first belongs to the separator, the
             // other two to the value. The two at the end are kept too.
             ExpectText(m.Description, "  two  ");
         }},
        // A text holding a byte 0 is copied up to it; its array keeps the
        // length of the whole value + 1, the rest zero.
        {"text value with a byte 0", Info + std::string("name      = ab\0cd\r\nvertices  = 1\r\n\r\n", 36), CodeOk,
         [](const TTriStrips& m) {
             // The length 36 is given because a plain C string would stop at the byte 0: 19 bytes
             // for the name line, 15 for the vertices line and 2 for the empty line.
             ASSERT_EQ(m.Name.Length(), 6);
             EXPECT_EQ(std::string(m.Name.Data, 6), std::string("ab\0\0\0\0", 6));
         }},
        {"header runs into [vertices]", Info + "vertices  = 2\r\n[vertices]\r\ndim=3\r\n1 2 3\r\n4 5 6\r\n", CodeOk,
         [](const TTriStrips& m) {
             // The [vertices] line is taken as a header line and ends the header, so it opens no
             // section; the points after it are never stored and the vertices stay zero.
             ExpectVertex(m.Vertices, 0, 0, 0, 0);
             ExpectVertex(m.Vertices, 1, 0, 0, 0);
             ExpectBoxAtStart(m);
         }},
        {"unknown key ends the header after its line",
         Info + "vertices  = 1\r\ncolour    = red\r\nstrips    = 3\r\n", CodeOk,
         [](const TTriStrips& m) {
             // The strips line comes after the header has ended, so it sets no count and no array
             // is made.
             EXPECT_EQ(m.StripCount, 0);
             EXPECT_TRUE(m.Strips.Data == nullptr);
         }},
        {"second group of a line is a key", Info + "vertices  = 1\r\nxxxxxxxxxxstrips    = 3\r\n", CodeOk,
         [](const TTriStrips& m) {
             // The ten x fill the first key's columns; strips then fills columns 11 to 20 and its
             // value is read from column 23.
             EXPECT_EQ(m.StripCount, 3);
             EXPECT_EQ(m.Strips.Length(), 3);
         }},
        {"short line ends the header", Info + "vertices  = 1\r\nname\r\nstrips    = 3\r\n", CodeOk,
         [](const TTriStrips& m) {
             // Four characters are too few for a key of ten columns. The line ends the header, so
             // the strips line is not read as a key, and the name gets no array.
             EXPECT_EQ(m.StripCount, 0);
             EXPECT_TRUE(m.Name.Data == nullptr);
         }},
        {"file ends after the vertex count", Info + "vertices  = 5\r\n", CodeOk,
         [](const TTriStrips& m) {
             // The end of the file ends the header as well as an empty line does. The vertex array
             // is there, all zero, and the box keeps its start values.
             ASSERT_EQ(m.Vertices.Length(), 5);
             for (int32_t i = 0; i < 5; ++i) ExpectVertex(m.Vertices, i, 0, 0, 0);
             ExpectBoxAtStart(m);
             EXPECT_EQ(m.HasNormals, 0);
         }},
        {"byte 26 after the header", Info + "vertices  = 1\r\n\x1a[vertices]\r\ndim=9\r\n", CodeOk,
         [](const TTriStrips& m) { ExpectBoxAtStart(m); }},

        // The vertex section.
        {"dim 0", Header("1") + "[vertices]\r\ndim=0\r\n", CodeBadVertices, {}},
        {"dim 4", Header("1") + "[vertices]\r\ndim=4\r\n1 2 3 4\r\n", CodeBadVertices, {}},
        {"dim -1", Header("1") + "[vertices]\r\ndim=-1\r\n", CodeBadVertices, {}},
        {"dim -3", Header("1") + "[vertices]\r\ndim=-3\r\n", CodeBadVertices, {}},
        {"dim abc", Header("1") + "[vertices]\r\ndim=abc\r\n", CodeIoOrFormatError, {}},
        {"DIM= in capitals", Header("1") + "[vertices]\r\nDIM=3\r\n1 2 3\r\n", CodeOk,
         [](const TTriStrips& m) { ExpectVertex(m.Vertices, 0, 1, 2, 3); }},
        {"blank before dim=", Header("1") + "[vertices]\r\n dim=3\r\n1 2 3\r\n", CodeBadVertices, {}},
        {"empty line before dim=", Header("1") + "[vertices]\r\n\r\ndim=3\r\n1 2 3\r\n", CodeBadVertices, {}},
        {"dim 2 leaves z at 0", Header("2") + "[vertices]\r\ndim=2\r\n1 2\r\n3 4\r\n", CodeOk,
         [](const TTriStrips& m) {
             ExpectVertex(m.Vertices, 0, 1, 2, 0);
             ExpectVertex(m.Vertices, 1, 3, 4, 0);
             // The bounds go in pairs, minimum then maximum, for x, y and z. The centre is
             // halfway: (1 + 3) / 2 = 2 and (2 + 4) / 2 = 3.
             ExpectBox(m, 1, 3, 2, 4, 0, 0);
             ExpectCenter(m, 2, 3, 0);
         }},
        {"dim 1 across lines and blanks", Header("3") + "[vertices]\r\ndim=1\r\n5\r\n\r\n  -2 7 trailing\r\n", CodeOk,
         [](const TTriStrips& m) {
             // Numbers are taken one after another whatever the line ends, so the three x values
             // are 5, -2 and 7, and the text after the last is ignored. The centre is (-2 + 7) / 2
             // = 2.5.
             ExpectVertex(m.Vertices, 1, -2, 0, 0);
             ExpectBox(m, -2, 7, 0, 0, 0, 0);
             ExpectCenter(m, 2.5f, 0, 0);
         }},
        {"box holds Singles, vertex the Double", Header("1") + "[vertices]\r\ndim=3\r\n0.1 -0.1 1e300\r\n", CodeOk,
         [](const TTriStrips& m) {
             ExpectVertex(m.Vertices, 0, 0.1, -0.1, 1e300);
             // Compared with 0.1f, since the Double 0.1 and its Single differ.
             EXPECT_EQ(m.MinX, 0.1f);
             EXPECT_EQ(m.MaxX, 0.1f);
             EXPECT_EQ(m.MaxY, -0.1f);
             EXPECT_EQ(m.CenterX, 0.1f);
             // 1e300 is beyond a Single: the start minimum stays below it.
             EXPECT_EQ(Bits(m.MinZ), 0x7F7FC99Eu);
             // As a Single 1e300 is infinity, so the maximum takes that without an error.
             EXPECT_EQ(m.MaxZ, INFINITY);
         }},
        {"coordinates short of the next header line", Header("3") + "[vertices]\r\ndim=3\r\n1 2 3\r\n[triangles]\r\n",
         CodeIoOrFormatError, {}},
        {"coordinates short of the end of the file", Header("3") + "[vertices]\r\ndim=3\r\n1 2 3\r\n4", CodeOk,
         [](const TTriStrips& m) {
             // At the end of the file missing numbers read as 0, where in the case before a header
             // line in their place is an error. The zeros count for the box, which pulls each
             // minimum down to 0.
             ExpectVertex(m.Vertices, 1, 4, 0, 0);
             ExpectVertex(m.Vertices, 2, 0, 0, 0);
             ExpectBox(m, 0, 4, 0, 2, 0, 3);
         }},
        {"vertex lines beyond the count", Header("1") + "[vertices]\r\ndim=3\r\n1 2 3\r\n9 9 9\r\n-9\r\n", CodeOk,
         [](const TTriStrips& m) { ExpectBox(m, 1, 1, 2, 2, 3, 3); }},
        {"[vertices] twice: box of both", Header("1") + "[vertices]\r\ndim=1\r\n5\r\n[VERTICES]\r\ndim=1\r\n-3\r\n", CodeOk,
         [](const TTriStrips& m) {
             // The second section overwrites the vertex but does not restart the box, so 5 remains
             // the maximum though no vertex has it any more. The centre is (-3 + 5) / 2 = 1.
             ExpectVertex(m.Vertices, 0, -3, 0, 0);
             ExpectBox(m, -3, 5, 0, 0, 0, 0);
             ExpectCenter(m, 1, 0, 0);
         }},
        {"[vertices] with a trailing blank is no section", Header("1") + "[vertices] \r\ndim=3\r\n1 2 3\r\n", CodeOk,
         [](const TTriStrips& m) { ExpectBoxAtStart(m); }},
        {"invalid coordinate", Header("1") + "[vertices]\r\ndim=2\r\n1,5 2\r\n", CodeIoOrFormatError, {}},
        // An equal coordinate replaces the bound, so of two zeros the later
        // one's sign is kept.
        {"equal coordinates replace the bound", Header("2") + "[vertices]\r\ndim=2\r\n-0 0\r\n0 -0\r\n", CodeOk,
         [](const TTriStrips& m) {
             // Bits are compared because 0 and -0 are equal as floats. The later x is 0 and the
             // later y is -0, and both bounds take them.
             EXPECT_EQ(Bits(m.MinX), 0x00000000u);
             EXPECT_EQ(Bits(m.MaxX), 0x00000000u);
             EXPECT_EQ(Bits(m.MinY), 0x80000000u);
             EXPECT_EQ(Bits(m.MaxY), 0x80000000u);
         }},
        // The sum of the bounds must not overflow as a Single would.
        {"centre of a box near the Single limit", Header("2") + "[vertices]\r\ndim=1\r\n3e38\r\n3.3e38\r\n", CodeOk,
         [](const TTriStrips& m) {
             // 3e38 + 3.3e38 = 6.3e38 is above the largest Single, about 3.4e38, so the sum has to
             // be formed in a wider type before it is halved.
             EXPECT_EQ(Bits(m.CenterX), 0x7F6CFACBu);  // 3.15e38, not infinity
         }},

        // Normals and triangles.
        {"rest of a normal's line skipped", Header("2") + "[vertices' normals]\r\n1 2 3 4 5 6\r\n\r\n7 8 9\r\n", CodeOk,
         [](const TTriStrips& m) {
             EXPECT_EQ(m.HasNormals, 1);
             // Each normal takes three numbers and drops the rest of its line, so 4 5 6 do not
             // become the second one. The empty line before 7 8 9 is passed over.
             ExpectVertex(m.Normals, 0, 1, 2, 3);
             ExpectVertex(m.Normals, 1, 7, 8, 9);
         }},
        {"invalid normal", Header("1") + "[vertices' normals]\r\n0 0 x\r\n", CodeIoOrFormatError,
         [](const TTriStrips& m) {
             // The array is made before its numbers are read, but the flag is set later, so after
             // a failure there is an array without the flag. Go by HasNormals, not by the array.
             EXPECT_EQ(m.HasNormals, 0);
             EXPECT_EQ(m.Normals.Length(), 1);
         }},
        {"triangle indices stored as they stand", Header("2", "triangles = 2\r\n") +
             "[triangles]\r\n-1 0 7 8\r\n\r\n1\r\n2\r\n3\r\n", CodeOk,
         [](const TTriStrips& m) {
             ASSERT_EQ(m.Triangles.Length(), 2);
             // With two vertices the valid indices are 0 and 1, yet -1 and 7 are kept: loading
             // does not check the range, so code that uses the indices must. The 8 is dropped, and
             // the second triangle is gathered from three lines.
             EXPECT_EQ(m.Triangles[0].V[0], -1);
             EXPECT_EQ(m.Triangles[0].V[2], 7);
             EXPECT_EQ(m.Triangles[1].V[0], 1);
             EXPECT_EQ(m.Triangles[1].V[2], 3);
         }},
        {"triangles short of the next header line", Header("1", "triangles = 2\r\n") +
             "[triangles]\r\n0 0 0\r\n[strips]\r\n", CodeIoOrFormatError, {}},

        // Strips.
        {"len=0, then the next strip", Header("1", "strips    = 2\r\n") +
             "[strips]\r\nCOL=1 0 0.25 rest\r\nlen=0\r\nlen=1 rest\r\n5\r\n", CodeOk,
         [](const TTriStrips& m) {
             // A strip of length 0 has no index lines, so the next len= follows at once. The
             // second strip also shows that the colour line may be left out.
             ExpectStrip(m.Strips[0], {});
             EXPECT_EQ(m.Strips[0].Color[2], 0.25f);
             ExpectStrip(m.Strips[1], {5});
             EXPECT_EQ(m.Strips[0].Reserved, 0);
         }},
        {"colour rounded to Singles", Header("1", "strips    = 1\r\n") +
             "[strips]\r\ncol=0.1 0.2 1e39\r\nlen=1\r\n0\r\n", CodeOk,
         [](const TTriStrips& m) {
             EXPECT_EQ(m.Strips[0].Color[0], 0.1f);
             EXPECT_EQ(m.Strips[0].Color[1], 0.2f);
             // 1e39 is beyond a Single and becomes infinity; it is not an error.
             EXPECT_EQ(m.Strips[0].Color[2], INFINITY);
         }},
        // 1.0000000596046448 lies just above the midpoint 1 + 2^-24 of two
        // Singles, and within half a Double step of it: a colour rounded once
        // from the extended value goes up, while the box, taken from the
        // Double coordinate (the midpoint itself), rounds to even.
        {"colour rounded once, box from the Double", Header("1", "strips    = 1\r\n") +
             "[vertices]\r\ndim=1\r\n1.0000000596046448\r\n[strips]\r\ncol=1.0000000596046448 0 0\r\nlen=0\r\n", CodeOk,
         [](const TTriStrips& m) {
             ExpectVertex(m.Vertices, 0, 1 + 0x1p-24, 0, 0);
             // 0x3F800000 is 1 and 0x3F800001 the next Single, 1 + 2^-23. A colour that went
             // through a Double first would land on 1 like the box.
             EXPECT_EQ(Bits(m.MinX), 0x3F800000u);
             EXPECT_EQ(Bits(m.MaxX), 0x3F800000u);
             EXPECT_EQ(Bits(m.Strips[0].Color[0]), 0x3F800001u);
         }},
        {"one index per line", Header("1", "strips    = 1\r\n") + "[strips]\r\nlen=3\r\n1 2\r\n\r\n3\r\n4\r\n", CodeOk,
         [](const TTriStrips& m) { ExpectStrip(m.Strips[0], {1, 3, 4}); }},
        {"len=-1", Header("1", "strips    = 1\r\n") + "[strips]\r\nlen=-1\r\n", CodeBadStrips, {}},
        {"empty line right after [strips]", Header("1", "strips    = 1\r\n") + "[strips]\r\n\r\nlen=1\r\n0\r\n",
         CodeBadStrips, {}},
        {"empty line between two strips", Header("1", "strips    = 2\r\n") +
             "[strips]\r\nlen=1\r\n0\r\n\r\nlen=1\r\n0\r\n", CodeBadStrips, {}},
        {"empty line between colour and length", Header("1", "strips    = 1\r\n") +
             "[strips]\r\ncol=1 1 1\r\n\r\nlen=1\r\n0\r\n", CodeBadStrips, {}},
        {"[strips] as the last line", Header("1", "strips    = 1\r\n") + "[strips]\r\n", CodeBadStrips, {}},
        {"strips short of the next header line", Header("1", "strips    = 2\r\n") +
             "[strips]\r\nlen=1\r\n0\r\n[triangles]\r\n", CodeBadStrips,
         [](const TTriStrips& m) { ExpectStrip(m.Strips[0], {0}); }},
        {"length short of the next strip", Header("1", "strips    = 2\r\n") +
             "[strips]\r\nlen=2\r\n0\r\nlen=1\r\n0\r\n", CodeIoOrFormatError, {}},
    };
    return cases;
}

}  // namespace plomtest
