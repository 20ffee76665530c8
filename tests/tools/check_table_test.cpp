// Broken and doubtful PLOM files, one per failure kind and per warning kind,
// with the exact lines `plom check` prints for them, at two block sizes.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "platform/FileIoProbe.h"
#include "platform/SharedMemProbe.h"
#include "tests/support/parser_load.h"
#include "tests/tools/check_output.h"
#include "tools/plom/check/DiagnosticKinds.h"
#include "tools/plom/check/HostMemory.h"

namespace {

using plomtest::CheckOutput;

// A system code with no kind of its own (an I/O fault, natively and on Windows).
#ifdef _WIN32
constexpr int32_t ReadFailureCode = 30;  // ERROR_READ_FAULT
#else
// The same number goes into FileIoProbe as the fault and is looked for in the printed text, here
// as "(system code 5)". It has to be a code that gets the plain "read failure" and "close failure"
// wording, because ReadAndCloseFailures compares those words too.
constexpr int32_t ReadFailureCode = 5;   // EIO
#endif
using plomtest::FixtureFile;

// The first two header lines, 26 bytes with their line ends. A key fills columns 1 to 10, two
// separator bytes follow, and the value starts at column 13. No empty line ends the string, so a
// case can add keys to it or leave out the vertices key altogether.
const std::string Info = "[info]\r\nformat    = plom\r\n";
std::string Header(const std::string& vertices, const std::string& more = "") {
    return Info + "vertices  = " + vertices + "\r\n" + more + "\r\n";
}

// One row of a table. The rows are filled by position, so the order of the members is part of
// their meaning: a member added or moved here changes what every row says.
struct Case {
    // Goes into the trace of a failed check, which is how a failing row is told from the others in
    // the same loop.
    const char* Name;
    // The file's exact bytes. A row with NUL bytes must build the string with an explicit length,
    // because a plain literal would stop at the first NUL: the UTF-16 row gives 18, two bytes of
    // mark and eight characters of two bytes each, and without the length only three bytes would
    // remain.
    std::string Bytes;
    // The load's result, 0 for each row of Warnings. A number that cannot be read gives 21 in
    // whatever section it stands, while a readable number out of range gives the code of its
    // section: a vertex count "abc" is 21 and "-1" is 22, a strip length "len=1" read as an index
    // is 21 and "len=-1" is 26.
    int32_t Code;
    // Compared whole and in order, so an extra, missing or moved line fails the row. An empty list
    // demands that nothing is printed. The hints about plom fix do not belong here, since RunCheck
    // leaves them out unless asked.
    std::vector<std::string> Lines;
};

// Returns the one static table, so a pointer to it, as the tests over both tables take, stays
// valid for the rest of the run. Each row must have a nonzero code.
const std::vector<Case>& Failures() {
    static const std::vector<Case> cases = {
        {"lines ended by LF alone", "[info]\nformat    = plom\nvertices  = 1\n\n", 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found "
          "\"[info]\\nformat    = plom\\nvertices  = 1\\n\\n\"",
          "FILE:1:1: note: the lines end in LF alone; a PLOM line ends in CR (CR LF), so the file reads as one long "
          "line: convert the line ends to CR LF (e.g. unix2dos FILE, or sed -i 's/$/\\r/' FILE)"}},
        {"[info] with a trailing blank", "[info] \r\nformat    = plom\r\nvertices  = 1\r\n", 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found \"[info] \"",
          "FILE:1:1: note: bytes after \"[info]\" make it another line; nothing may follow it"}},
        {"empty file", "", 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found an empty file"}},
        {"TAB in the key columns", "[info]\r\nformat\t= plom\r\nvertices  = 1\r\n", 22,
         {"FILE:2:1: error: File format error. Bad [INFO]. (code 22): the key \"format    \" in columns 1 to 10 of "
          "line 2, found \"format\\t= p\"",
          "FILE:2:1: note: a TAB stands in the key columns: the key is \"format\" padded with blanks to exactly 10 "
          "bytes"}},
        {"key padded short", "[info]\r\nformat   = plom\r\nvertices  = 1\r\n", 22,
         {"FILE:2:1: error: File format error. Bad [INFO]. (code 22): the key \"format    \" in columns 1 to 10 of "
          "line 2, found \"format   =\"",
          "FILE:2:1: note: the key is \"format\" padded with blanks to exactly 10 bytes, then two separator bytes, "
          "then the value from column 13: \"format    = ...\""}},
        // The key's bytes run on past what a line's words are taken from.
        {"a format key that runs on for 300 bytes",
         "[info]\r\nformat" + std::string(300, 'x') + "= plom\r\nvertices  = 1\r\n", 22,
         {"FILE:2:1: error: File format error. Bad [INFO]. (code 22): the key \"format    \" in columns 1 to 10 of "
          "line 2, found \"formatxxxx\"",
          "FILE:2:1: note: the key is \"format\" padded with blanks to exactly 10 bytes, then two separator bytes, "
          "then the value from column 13: \"format    = ...\""}},
        {"three-letter format word", "[info]\r\nformat    = plo\r\nvertices  = 1\r\n", 22,
         {"FILE:2:13: error: File format error. Bad [INFO]. (code 22): the format word \"plom\" from column 13 of "
          "line 2, found \"plo\""}},
        {"one separator byte", "[info]\r\nformat    =plom\r\nvertices  = 1\r\n", 22,
         {"FILE:2:13: error: File format error. Bad [INFO]. (code 22): the format word \"plom\" from column 13 of "
          "line 2, found \"lom\""}},
        {"no vertices key", Info + "name      = x\r\n\r\n", 22,
         {"FILE:4:1: error: File format error. Bad [INFO]. (code 22): a \"vertices  \" key with the vertex count in "
          "the header, found the end of the header"}},
        {"no vertices key, header ended early", Info + "colour    = red\r\nvertices  = 3\r\n", 22,
         {"FILE:3:16: error: File format error. Bad [INFO]. (code 22): a \"vertices  \" key with the vertex count in "
          "the header, found the end of the header",
          "FILE:3:1: note: the header group \"colour    \" is no key; what follows it on its line is read as further "
          "groups of ten bytes"}},
        {"vertex count 0", Header("0"), 22,
         {"FILE:3:13: error: File format error. Bad [INFO]. (code 22): a vertex count other than 0, found \"0\""}},
        {"negative count", Header("-1"), 22,
         {"FILE:3:13: error: File format error. Bad [INFO]. (code 22): 0 or more for the vertex count, found \"-1\""}},
        {"count beyond 32 bits", Header("100000000"), 22,
         {"FILE:3:13: error: File format error. Bad [INFO]. (code 22): at most 89478484 for the vertex count (its "
          "vertices of 24 bytes each and the array's 8-byte header must fit in 32 bits), found \"100000000\"",
          "FILE:3:13: note: the count is far larger than the file could hold: its 51 bytes hold at most 25 vertices"}},
        {"count too large for memory", Header("80000000"), 22,
         {"FILE:3:13: error: File format error. Bad [INFO]. (code 22): memory for the vertices: 80,000,000 "
          "vertices (1,920,000,008 bytes), found the allocator out of memory",
          "FILE:3:13: note: a 32-bit host has no single block of 1,920,000,008 bytes (none above 1,073,741,824): the "
          "module fails to load the file here too",
          "FILE:3:13: note: the count is far larger than the file could hold: its 50 bytes hold at most 25 vertices"}},
        {"invalid count", Header("abc"), 21,
         {"FILE:3:13: error: File format error (code 21): an integer for the vertex count, found \"abc\""}},
        {"count line without its separator bytes", Info + "vertices  =\r\ntriangles = 2\r\n\r\n", 21,
         {"FILE:4:1: error: File format error (code 21): an integer for the vertex count, found \"triangles\"",
          "FILE:3:1: note: this line ends before its number (after the 10-byte key come two separator bytes, and "
          "the value begins at column 13), so the number was read from a later line"}},
        {"dim 0", Header("1") + "[vertices]\r\ndim=0\r\n", 23,
         {"FILE:6:5: error: File format error. Bad [VERTICES]. (code 23): a dimension 1, 2 or 3 after \"dim=\", found "
          "\"0\""}},
        {"blank before dim=", Header("1") + "[vertices]\r\n dim=3\r\n1 2 3\r\n", 23,
         {"FILE:6:1: error: File format error. Bad [VERTICES]. (code 23): \"dim=\" in columns 1 to 4 of the line "
          "right after \"[vertices]\", found \" dim\"",
          "FILE:6:1: note: no blank may stand before \"dim=\""}},
        {"empty line before dim=", Header("1") + "[vertices]\r\n\r\ndim=3\r\n1 2 3\r\n", 23,
         {"FILE:6:1: error: File format error. Bad [VERTICES]. (code 23): \"dim=\" in columns 1 to 4 of the line "
          "right after \"[vertices]\", found an empty line",
          "FILE:6:1: note: no empty line may stand between \"[vertices]\" and its \"dim=\" line"}},
        {"invalid dimension", Header("1") + "[vertices]\r\ndim=abc\r\n", 21,
         {"FILE:6:5: error: File format error (code 21): an integer for the dimension after \"dim=\", found \"abc\""}},
        {"invalid coordinate", Header("3") + "[vertices]\r\ndim=3\r\n1 2 3\r\n4 1.2.3 6\r\n", 21,
         {"FILE:8:3: error: File format error (code 21): a real number for coordinate y of vertex 2 of 3, found "
          "\"1.2.3\""}},
        {"coordinates short of the next header line", Header("3") + "[vertices]\r\ndim=3\r\n1 2 3\r\n[triangles]\r\n",
         21,
         {"FILE:8:1: error: File format error (code 21): a real number for coordinate x of vertex 2 of 3, found "
          "\"[triangles]\"",
          "FILE:8:1: note: the section [vertices] holds fewer numbers than the header's counts ask for: the next "
          "section's header line was read as a number"}},
        {"invalid normal", Header("1") + "[vertices' normals]\r\n0 0 x\r\n", 21,
         {"FILE:6:5: error: File format error (code 21): a real number for normal 1 of 1, found \"x\""}},
        {"decimal comma in a triangle", Header("2", "triangles = 2\r\n") + "[triangles]\r\n0 1 1\r\n0 1,5 1\r\n", 21,
         {"FILE:8:3: error: File format error (code 21): an integer for the indices of triangle 2 of 2, found "
          "\"1,5\"",
          "FILE:8:3: note: the decimal separator is \".\", whatever the locale"}},
        {"invalid colour", Header("1", "strips    = 1\r\n") + "[strips]\r\ncol=1 0.5 red\r\nlen=1\r\n0\r\n", 21,
         {"FILE:7:11: error: File format error (code 21): a real number for the colour of strip 1 of 1, found "
          "\"red\""}},
        {"strip short of its length", Header("1", "strips    = 2\r\n") + "[strips]\r\nlen=2\r\n0\r\nlen=1\r\n0\r\n",
         21,
         {"FILE:9:1: error: File format error (code 21): an integer for index 2 of strip 1 of 2, found \"len=1\"",
          "FILE:9:1: note: the strip holds fewer indices than its length line says: the next strip was read as an "
          "index"}},
        {"negative strip length", Header("1", "strips    = 1\r\n") + "[strips]\r\nlen=-1\r\n", 26,
         {"FILE:7:5: error: File format error. Bad [STRIPS]. (code 26): 0 or more for the length of strip 1 of 1, "
          "found \"-1\""}},
        {"strip length beyond 32 bits",
         Header("1", "strips    = 2\r\n") + "[strips]\r\nlen=1\r\n0\r\ncol=1 1 1\r\nlen=900000000\r\n", 26,
         {"FILE:10:5: error: File format error. Bad [STRIPS]. (code 26): at most 536870909 for the length of "
          "strip 2 of 2 (its indices of 4 bytes each and the array's 8-byte header must fit in 32 bits), found "
          "\"900000000\"",
          "FILE:10:5: note: the count is far larger than the file could hold: its 104 bytes hold at most 52 "
          "indices"}},
        {"empty line between two strips", Header("1", "strips    = 2\r\n") + "[strips]\r\nlen=1\r\n0\r\n\r\nlen=1\r\n0\r\n",
         26,
         {"FILE:9:1: error: File format error. Bad [STRIPS]. (code 26): \"len=\" in columns 1 to 4 (after an "
          "optional \"col=\" line) for strip 2 of 2, found an empty line",
          "FILE:9:1: note: no empty line may stand right after \"[strips]\", between two strips, or between a "
          "colour line and its length line"}},
        {"[strips] as the last line", Header("1", "strips    = 1\r\n") + "[strips]\r\n", 26,
         {"FILE:7:1: error: File format error. Bad [STRIPS]. (code 26): \"len=\" in columns 1 to 4 (after an "
          "optional \"col=\" line) for strip 1 of 1, found the end of the file",
          "FILE:7:1: note: the file ends after 0 of 1 strips"}},
        {"commas between a colour's numbers",
         Header("1", "strips    = 1\r\n") + "[strips]\r\ncol=1,0,0\r\nlen=1\r\n0\r\n", 21,
         {"FILE:7:5: error: File format error (code 21): a real number for the colour of strip 1 of 1, found "
          "\"1,0,0\"",
          "FILE:7:5: note: the numbers of a line are separated by blanks, not commas, and the decimal separator is "
          "\".\", whatever the locale"}},
        {"a decimal comma first on a colour line", Header("1", "strips    = 1\r\n") + "[strips]\r\ncol=0,5 1 1\r\n"
                                                                                   "len=1\r\n0\r\n",
         21,
         {"FILE:7:5: error: File format error (code 21): a real number for the colour of strip 1 of 1, found \"0,5\"",
          "FILE:7:5: note: the decimal separator is \".\", whatever the locale"}},
        {"a decimal comma on a line of its own", Header("2") + "[vertices]\r\ndim=1\r\n0\r\n1,5\r\n", 21,
         {"FILE:8:1: error: File format error (code 21): a real number for coordinate x of vertex 2 of 2, found "
          "\"1,5\"",
          "FILE:8:1: note: the decimal separator is \".\", whatever the locale"}},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + Header("1"), 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found "
          "\"\\xEF\\xBB\\xBF[info]\"",
          "FILE:1:1: warning: the file begins with a UTF-8 byte-order mark (EF BB BF), which stands before "
          "\"[info]\" on its first line [utf8-bom]",
          "FILE:1:1: note: save the file as UTF-8 without a byte-order mark (or as ANSI); PowerShell 5: Out-File "
          "-Encoding ascii"}},
        {"UTF-16 with a byte-order mark", std::string("\xFF\xFE[\0i\0n\0f\0o\0]\0\r\0\n\0", 18), 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found "
          "\"\\xFF\\xFE[\\x00i\\x00n\\x00f\\x00o\\x00]\\x00\"",
          "FILE:1:1: warning: the file is UTF-16 (little-endian, with a byte-order mark): two bytes per character, "
          "where PLOM has one [utf16-text]",
          "FILE:1:1: note: PowerShell 5 writes UTF-16 with '>' and Out-File: write with Out-File -Encoding ascii (or "
          "Set-Content), or save the file as ANSI; converting its line ends does not help"}},
        {"UTF-16 without a byte-order mark, lines in LF", std::string("[\0i\0n\0f\0o\0]\0\n\0", 14), 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found "
          "\"[\\x00i\\x00n\\x00f\\x00o\\x00]\\x00\\n\\x00\"",
          "FILE:1:1: warning: the file is UTF-16 (little-endian, without a byte-order mark): two bytes per "
          "character, where PLOM has one [utf16-text]",
          "FILE:1:1: note: PowerShell 5 writes UTF-16 with '>' and Out-File: write with Out-File -Encoding ascii (or "
          "Set-Content), or save the file as ANSI; converting its line ends does not help"}},
        {"fewer strips than the count", Header("1", "strips    = 2\r\n") + "[strips]\r\nlen=1\r\n0\r\n[triangles]\r\n",
         26,
         {"FILE:9:1: error: File format error. Bad [STRIPS]. (code 26): \"len=\" in columns 1 to 4 (after an "
          "optional \"col=\" line) for strip 2 of 2, found \"[tri\"",
          "FILE:9:1: note: the section holds fewer strips than the header's count (2): the next line was read as a "
          "strip"}},
        // What spreadsheets, locales and numpy write, each with its cure.
        {"semicolons between numbers", Header("1") + "[vertices]\r\ndim=3\r\n0.0;0.0;0.0\r\n", 21,
         {"FILE:7:1: error: File format error (code 21): a real number for coordinate x of vertex 1 of 1, found "
          "\"0.0;0.0;0.0\"",
          "FILE:7:1: note: the numbers of a line are separated by blanks, not semicolons (as a spreadsheet's CSV "
          "export writes them): save the numbers separated by blanks, or replace each \";\" by a blank"}},
        {"semicolons and a decimal comma", Header("1") + "[vertices]\r\ndim=3\r\n0,5;0;0\r\n", 21,
         {"FILE:7:1: error: File format error (code 21): a real number for coordinate x of vertex 1 of 1, found "
          "\"0,5;0;0\"",
          "FILE:7:1: note: the numbers of a line are separated by blanks, not semicolons (as a spreadsheet's CSV "
          "export writes them): save the numbers separated by blanks, or replace each \";\" by a blank; and the "
          "decimal separator is \".\", whatever the locale"}},
        {"indices written as reals by numpy.savetxt",
         Info + "vertices  = 3\r\ntriangles = 1\r\n\r\n[vertices]\r\ndim=1\r\n0\r\n1\r\n2\r\n\r\n[triangles]\r\n"
                "0.000000000000000000e+00 1.000000000000000000e+00 2.000000000000000000e+00\r\n",
         21,
         {"FILE:13:1: error: File format error (code 21): an integer for the indices of triangle 1 of 1, found "
          "\"0.000000000000000000e+00\"",
          "FILE:13:1: note: indices are integers, written without a decimal point or exponent; numpy.savetxt writes "
          "every number as a real (\"%.18e\") unless told: savetxt(file, triangles, fmt=\"%d\")"}},
        {"a comment line among the vertices", Header("1") + "[vertices]\r\ndim=3\r\n# corner\r\n0 0 0\r\n", 21,
         {"FILE:7:1: error: File format error (code 21): a real number for coordinate x of vertex 1 of 1, found "
          "\"#\"",
          "FILE:7:1: note: PLOM has no comments: a line that begins with \"#\" is read as part of the file; remove "
          "such lines"}},
        {"a comment line first", "# written by hand\r\n" + Header("1"), 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found \"# written by "
          "hand\"",
          "FILE:1:1: note: PLOM has no comments: a line that begins with \"#\" is read as part of the file; remove "
          "such lines"}},
        // Other formats under a PLOM name: what the file is, and no advice on
        // line ends (their lines end in LF alone) or repair.
        {"an OBJ file", "# exported\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found \"# "
          "exported\\nv 0 0 0\\nv 1 0 0\\nv 0 1 0\\nf 1 2\"...",
          "FILE:1:1: note: this looks like an OBJ file, not a PLOM text: plom convert FILE OUT.plom --from obj brings it "
          "into PLOM"}},
        {"a gzip file", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\n\n", 12), 22,
         {"FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found "
          "\"\\x1F\\x8B\\x08\\x00\\x00\\x00\\x00\\x00\\x00\\x03\\n\\n\"",
          "FILE:1:1: note: this is a gzip file, not a PLOM text: unpack it first (gunzip -k FILE)"}},
    };
    // The vector is built on the first call and not changed after it, so the tests may run in any
    // order or alone.
    return cases;
}

// Files that load with code 0 and still deserve a remark. The last row is the well-formed example
// with no lines at all; it holds the checks to silence on a good file, which no other row does.
const std::vector<Case>& Warnings() {
    // Each warning line ends in its kind in brackets, and ExpectLines looks that kind up. Repeats
    // of a kind can be cut: of the four degenerate triangles three get a line and a note counts
    // the fourth. A suggested count is the header's count plus the extra lines, less the padding
    // rows: with a count of 1 and two extra lines it is 3, but 2 when one of those lines is "0 0
    // 0". A row cut off in the middle shows what the model then holds, as "0 2" at the end of the
    // file reads as 0 2 0.
    static const std::vector<Case> cases = {
        {"misspelt section headers",
         Header("3", "triangles = 1\r\n") + "[vertices]\r\ndim=2\r\n0 0\r\n1 0\r\n0 1\r\n[triangle]\r\n0 1 2\r\n"
                                            "[Triangles] \r\n0 1 2\r\n",
         0,
         {"FILE:4:1: warning: the header declares 1 triangle but the file has no \"[triangles]\" section: it stays "
          "0 0 0 [section-missing]",
          "FILE:11:1: warning: the line \"[triangle]\" looks like a section header but is none of \"[vertices]\", "
          "\"[vertices' normals]\", \"[triangles]\", \"[strips]\" (letter case aside); it was passed over: did you "
          "mean \"[triangles]\"? [misspelt-header]",
          "FILE:13:1: warning: the line \"[Triangles] \" looks like a section header but is none of \"[vertices]\", "
          "\"[vertices' normals]\", \"[triangles]\", \"[strips]\" (letter case aside); it was passed over: did you "
          "mean \"[triangles]\"? (a header line has no blank before or after it) [misspelt-header]"}},
        {"header group passed over", Info + "vertices  = 1\r\ncolour    = red\r\n\r\n[vertices]\r\ndim=1\r\n0\r\n", 0,
         {"FILE:4:1: warning: the header group \"colour    \" is no key (keys are \"name\", \"descript\", "
          "\"vertices\", \"triangles\", \"strips\" padded with blanks to 10 bytes); it was passed over "
          "[header-group-passed-over]"}},
        {"no empty line after the header", Info + "vertices  = 2\r\n[vertices]\r\ndim=3\r\n1 2 3\r\n4 5 6\r\n", 0,
         {"FILE:3:1: warning: the header declares 2 vertices but the file has no \"[vertices]\" section: they stay "
          "at (0, 0, 0) [section-missing]",
          "FILE:4:1: warning: no empty line ends the header: \"[vertices]\" was read as a header group, and the "
          "lines of its section are passed over [header-group-passed-over]"}},
        {"a section twice", Header("1") + "[vertices]\r\ndim=1\r\n5\r\n[VERTICES]\r\ndim=1\r\n-3\r\n", 0,
         {"FILE:8:1: warning: the section \"[vertices]\" appears again (first at line 5); it reads its elements "
          "again over the first [section-twice]"}},
        {"file ends inside a section",
         Header("3", "triangles = 4\r\n") + "[vertices]\r\ndim=2\r\n0 0\r\n1 0\r\n0 1\r\n[triangles]\r\n0 1 2\r\n0 2",
         0,
         {"FILE:13:4: warning: the file ends inside \"[triangles]\": 1 of 4 triangles read; triangle 2 is cut short "
          "and reads as 0 2 0; the rest read as 0 0 0 [file-ends-inside-section]"}},
        // What the module reads of the element cut in two, and nothing said
        // of a rest when there is none.
        {"file ends inside the last triangle",
         Header("3", "triangles = 2\r\n") + "[vertices]\r\ndim=2\r\n0 0\r\n1 0\r\n0 1\r\n[triangles]\r\n0 1 2\r\n2",
         0,
         {"FILE:13:2: warning: the file ends inside \"[triangles]\": 1 of 2 triangles read; triangle 2 is cut short "
          "and reads as 2 0 0 [file-ends-inside-section]"}},
        {"file ends inside a vertex",
         Header("4") + "[vertices]\r\ndim=3\r\n0 0 0\r\n1 0 0\r\n0.1 -2.5", 0,
         {"FILE:9:9: warning: the file ends inside \"[vertices]\": 2 of 4 vertices read; vertex 3 is cut short and "
          "reads as (0.1, -2.5, 0); the rest read as 0 0 0 [file-ends-inside-section]"}},
        {"file ends after a whole element", Header("3") + "[vertices]\r\ndim=1\r\n0\r\n1", 0,
         {"FILE:8:2: warning: the file ends inside \"[vertices]\": 2 of 3 vertices read; the rest read as 0 "
          "[file-ends-inside-section]"}},
        {"file ends inside a strip",
         Header("3", "strips    = 1\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[strips]\r\nlen=4\r\n0\r\n1\r\n", 0,
         {"FILE:13:1: warning: the file ends inside \"[strips]\": strip 1 of 1 has 2 of 4 indices; the rest read as "
          "0 [file-ends-inside-section]"}},
        {"indices outside the vertices",
         Header("3", "triangles = 2\r\nstrips    = 1\r\n") +
             "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles]\r\n0 1 2\r\n0 2 3\r\n[strips]\r\nlen=3\r\n0\r\n1\r\n-1\r\n",
         0,
         {"FILE:12:1: warning: 2 indices lie outside the 3 vertices for index base 0 (the base the file appears to "
          "use: 0 to 2); the first: triangle 2 has 3 [index-outside-vertices]"}},
        {"indices outside the vertices of a file counting from 1",
         Header("3", "triangles = 2\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles]\r\n1 2 3\r\n3 -1 1\r\n", 0,
         {"FILE:11:1: warning: 1 index lies outside the 3 vertices for index base 1 (the base the file appears to "
          "use: 1 to 3); the first: triangle 2 has -1 [index-outside-vertices]"}},
        {"degenerate triangles, counted after the first three",
         Header("3", "triangles = 5\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles]\r\n0 1 2\r\n0 0 1\r\n"
                                            "1 2 2\r\n2 0 2\r\n1 1 1\r\n",
         0,
         {"FILE:11:1: warning: triangle 2 is degenerate: 0 0 1 repeats a vertex [degenerate-triangle]",
          "FILE:12:1: warning: triangle 3 is degenerate: 1 2 2 repeats a vertex [degenerate-triangle]",
          "FILE:13:1: warning: triangle 4 is degenerate: 2 0 2 repeats a vertex [degenerate-triangle]",
          "FILE: note: 1 more warning of this kind [degenerate-triangle]"}},
        {"infinite coordinates and normals",
         Header("2") + "[vertices]\r\ndim=3\r\n1e400 0 0\r\n0 -1e999 0\r\n[vertices' normals]\r\n0 0 1\r\n0 0 1e5000\r\n",
         0,
         {"FILE:7:1: warning: vertex 1 has a coordinate that is infinite (the number is beyond a Double) "
          "[non-finite-coordinate]",
          "FILE:8:3: warning: vertex 2 has a coordinate that is infinite (the number is beyond a Double) "
          "[non-finite-coordinate]",
          "FILE:11:1: warning: normal 2 has a component that is infinite (the number is beyond a Double) "
          "[non-finite-normal]"}},
        {"strips shorter than 3",
         Header("3", "strips    = 2\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[strips]\r\nlen=2\r\n0\r\n1\r\nlen=0\r\n",
         0,
         {"FILE:10:5: warning: strip 1 has 2 indices; a strip needs at least 3 [short-strip]",
          "FILE:13:5: warning: strip 2 has 0 indices; a strip needs at least 3 [short-strip]"}},
        {"more triangle lines than the count",
         Header("3", "triangles = 1\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles]\r\n0 1 2\r\n2 1 0\r\n1 2 0\r\n", 0,
         {"FILE:11:1: warning: \"[triangles]\" holds more than the header's count of triangles (1): 2 lines after "
          "them passed over, the first \"2 1 0\"; their data is lost [lines-after-section]",
          "FILE:11:1: note: a triangle line holds 3 indices and the count in the header says how many lines are "
          "read: with the count 3 these lines are read"}},
        // A writer's padding rows are left out of the count the repair gives.
        {"a padding row after the triangle lines",
         Header("3", "triangles = 1\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles]\r\n0 1 2\r\n2 1 0\r\n0 0 0\r\n", 0,
         {"FILE:11:1: warning: \"[triangles]\" holds more than the header's count of triangles (1): 2 lines after "
          "them passed over, the first \"2 1 0\"; their data is lost [lines-after-section]",
          "FILE:11:1: note: a triangle line holds 3 indices and the count in the header says how many lines are "
          "read: with the count 2 the lines before the padding are read",
          "FILE:11:1: note: 1 line after the section looks like padding; left out"}},
        {"padding rows only",
         Header("3", "triangles = 1\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles]\r\n0 1 2\r\n-1 -1 -1\r\n"
                                            "-1 -1 -1\r\n",
         0,
         {"FILE:11:1: warning: \"[triangles]\" is followed, after the header's count of triangles (1), by 2 rows of "
          "a writer's padding, the first \"-1 -1 -1\": left out, no data is lost [padding-after-section]"}},
        {"numbers after a header on its line",
         Header("3", "triangles = 1\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles] 0 1 2\r\n", 0,
         {"FILE:4:1: warning: the header declares 1 triangle but the file has no \"[triangles]\" section: it stays "
          "0 0 0 [section-missing]",
          "FILE:9:1: warning: the line \"[triangles] 0 1 2\" looks like a section header but is none of "
          "\"[vertices]\", \"[vertices' normals]\", \"[triangles]\", \"[strips]\" (letter case aside); it was passed "
          "over: did you mean \"[triangles]\"? [misspelt-header]",
          "FILE:9:1: note: text stands beside the header on its line (\"0 1 2\"): a header line holds the header "
          "alone, and the text is not deleted mechanically; put it on a line of its own"}},
        // No index 0, and each within 1 to the vertex count: whatever the
        // base taken, the warning says so.
        {"indices counting from 1, the last vertex unused",
         Header("4", "triangles = 2\r\n") + "[vertices]\r\ndim=1\r\n0 1 2 3\r\n[triangles]\r\n1 2 3\r\n1 3 2\r\n", 0,
         {"FILE:10:1: warning: the indices appear to count from 1; `plom fix --index-base-from 1` renumbers them "
          "[indices-from-1]"}},
        {"strip indices counting from 1, every vertex used",
         Header("3", "strips    = 1\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[strips]\r\nlen=3\r\n1\r\n2\r\n3\r\n", 0,
         {"FILE:11:1: warning: the indices appear to count from 1; `plom fix --index-base-from 1` renumbers them "
          "[indices-from-1]"}},
        {"a quad line", Header("3", "triangles = 2\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles]\r\n0 1 2 1\r\n"
                                                          "0 2 1\r\n",
         0,
         {"FILE:10:1: warning: 1 line of \"[triangles]\" holds more than the 3 numbers of a triangle, the first "
          "\"0 1 2 1\"; the numbers past them are passed over [more-numbers-than-element]",
          "FILE:10:1: note: a line of 4 indices is a quad, read as its first 3: split it into the triangles a b c and "
          "a c d, and raise the header's count by one for each"}},
        {"x y z under dim=2", Header("3") + "[vertices]\r\ndim=2\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n", 0,
         {"FILE:7:1: warning: 1 line of \"[vertices]\" holds more than the 2 numbers of a vertex under \"dim=2\", "
          "the first \"0 0 0\"; the vertices after it shift [more-numbers-than-element]",
          "FILE:7:1: note: every line of the section holds 3 numbers: the dimension is 3",
          "FILE:9:1: warning: \"[vertices]\" holds more than the header's count of vertices (3): 1 line after them "
          "passed over, the first \"0 1 0\"; their data is lost [lines-after-section]",
          "FILE:9:1: note: the header's count says how many elements are read; the rest of the section is passed "
          "over line by line"}},
        {"a triangle line short of a number",
         Header("3", "triangles = 2\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[triangles]\r\n0 1\r\n2 0 2\r\n1 2 0\r\n",
         0,
         {"FILE:10:1: warning: 1 line of \"[triangles]\" holds fewer than the 3 numbers of a triangle, the first "
          "\"0 1\"; the triangle runs on into the next line and takes its numbers [fewer-numbers-than-element]"}},
        {"two indices on a strip's line",
         Header("3", "strips    = 1\r\n") + "[vertices]\r\ndim=1\r\n0 1 2\r\n[strips]\r\nlen=3\r\n0 1\r\n1\r\n2\r\n", 0,
         {"FILE:11:1: warning: 1 line of \"[strips]\" holds more than the 1 number of a strip index, the first "
          "\"0 1\"; the numbers past them are passed over [more-numbers-than-element]"}},
        {"LF alone and CR CR LF inside the file",
         Header("3", "triangles = 1\r\n") + "[vertices]\r\ndim=1\r\n0\n1 2\r\n[triangles]\r\n0 1 2\r\r\n", 0,
         {"FILE:8:2: warning: 1 LF stands without a CR before it, the first on line 8: a PLOM line ends in CR (CR LF), "
          "so the text on both sides reads as one line [lf-line-end]",
          "FILE:8:2: note: a line appended by a tool that ends lines in LF alone; CR LF everywhere mends it",
          "FILE:10:6: warning: 1 line ends in CR CR LF, the first line 10: each reads as a line and an empty line "
          "[cr-cr-lf-line-end]",
          "FILE:10:6: note: \"\\r\\n\" written through a text-mode stream on Windows gives CR CR LF; write in binary "
          "mode, or write \"\\n\" in text mode"}},
        {"two LFs alone and two CR CR LFs",
         Header("4", "triangles = 1\r\n") + "[vertices]\r\ndim=1\r\n0\n1\n2 3\r\n[triangles]\r\n0 1 2\r\r\n\r\r\n", 0,
         {"FILE:8:2: warning: 2 LFs stand without a CR before them, the first on line 8: a PLOM line ends in CR (CR "
          "LF), so the text on both sides reads as one line [lf-line-end]",
          "FILE:8:2: note: a line appended by a tool that ends lines in LF alone; CR LF everywhere mends it",
          "FILE:10:6: warning: 2 lines end in CR CR LF, the first line 10: each reads as a line and an empty line "
          "[cr-cr-lf-line-end]",
          "FILE:10:6: note: \"\\r\\n\" written through a text-mode stream on Windows gives CR CR LF; write in binary "
          "mode, or write \"\\n\" in text mode"}},
        {"CR LF and CR alone", Header("3") + "[vertices]\r\ndim=1\r0 1 2\r\n", 0,
         {"FILE:6:6: warning: the lines end in CR LF (6, the first line 1) and in CR alone (1, the first line 6): "
          "the file was put together from pieces written by different tools [mixed-line-ends]"}},
        {"the example, clean", plomtest::ExampleFile(), 0, {}},
    };
    // As with Failures, callers share this one vector and may keep its address.
    return cases;
}

// Runs one row at three block sizes and demands the same code and the same lines from each, so
// that neither a result nor a place may depend on where the reader's blocks happen to end.
void ExpectLines(const Case& c) {
    // Block 1 leaves every element to the checks after the load; 13 splits
    // elements between blocks; the default holds these files whole.
    for (int32_t block : {1, 13, TLineReader::DefaultBlockSize}) {
        // Names the row and the block size in any failure below, since the same expectations run
        // three times for each row.
        SCOPED_TRACE(std::string(c.Name) + ", block " + std::to_string(block));
        // Made anew for each block size, so no run can lean on a file or a state left by the one
        // before.
        FixtureFile file(c.Bytes);
        // A vertex array of 1.9 GB: the allocator runs out on every machine.
        SharedMemProbe::LimitBlockSize(plomtool::HostLargestBlock);
        // The path goes in as the file is named on this machine and comes out as FILE, which is
        // what lets the table hold complete lines.
        const CheckOutput out = plomtest::RunCheck(file.Path(), block);
        // The limit is state shared by the whole process, so it is lifted as soon as the check is
        // done and before anything is compared. Left in place, it would reach into the loads of
        // later rows and tests.
        SharedMemProbe::LimitBlockSize(0);
        // Checked apart from the lines, because the code is also the load's own result and not
        // just the number printed in the error line.
        EXPECT_EQ(out.Result, c.Code);
        // Compares the vectors as a whole; on a mismatch GoogleTest prints both, which shows the
        // line that differs.
        EXPECT_EQ(out.Lines, c.Lines);
        for (const std::string& line : out.Lines) {
            // Every warning's kind is one of the table's.
            if (line.find(": warning: ") == std::string::npos) continue;
            // The kind is the last bracketed word, so the search runs from the end: a message may
            // itself contain "[vertices]" or "[triangles]" further left. The closing bracket is
            // taken to be the line's last character. For a line ending in "[short-strip]" the
            // bracketed part is 13 characters long, and taking off 2 leaves the 11 of
            // "short-strip".
            const size_t open = line.rfind('[');
            // Ties the printed text to the list of kinds: a warning whose kind is misspelt or was
            // never entered there fails here, even if the table's row repeats the same mistake.
            EXPECT_TRUE(plomtool::FindDiagnosticKind(line.substr(open + 1, line.size() - open - 2)).has_value()) << line;
        }
    }
}

// Takes in warnings too, where a failing file has one: the rows with a byte-order mark or UTF-16
// text expect an error, then a warning, then a note.
TEST(CheckTable, EveryFailureKindWithItsLineColumnAndNotes) {
    for (const Case& c : Failures()) ExpectLines(c);
}

// The expected code is 0 throughout, so a check that turned a warning into a failure of the load
// would be caught here as well.
TEST(CheckTable, EveryWarningKindWithItsLine) {
    for (const Case& c : Warnings()) ExpectLines(c);
}

// Every finding that plom fix repairs says so, and only those; a last line
// counts them.
TEST(CheckTable, EveryRepairableFindingSaysThatFixRepairsIt) {
    // Walks both tables by pointer, so that the rows are not copied. The expected lines of the
    // rows are not used: the printed text is held against the diagnostics it was made from.
    for (const std::vector<Case>* table : {&Failures(), &Warnings()})
        for (const Case& c : *table) {
            // Only the row's name is needed, as this test runs at a single block size.
            SCOPED_TRACE(c.Name);
            FixtureFile file(c.Bytes);
            // Loads directly instead of through RunCheck, because the comparison needs the
            // diagnostics themselves and RunCheck hands back only the code and the lines. The
            // options are the same pair that RunCheck passes for a block of 128.
            const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(file.Path(), {128, true});
            // The second argument of Text switches the hints on; RunCheck has it off by default,
            // which is why the tables show none.
            const std::vector<std::string> lines =
                plomtest::LinesOf(plomtool::Text(checked, true), file.Path());
            // `diagnostic` is the index of the next diagnostic to be matched with a printed line,
            // and `repairable` counts those that carry a repair. Both start again for each row.
            size_t diagnostic = 0, repairable = 0;
            for (const std::string& line : lines) {
                // Notes belong to the diagnostic above them and have no entry of their own in this
                // pairing. Counting one would shift every later line onto the wrong diagnostic.
                if (line.find(": error: ") == std::string::npos && line.find(": warning: ") == std::string::npos)
                    continue;
                // Stops the test before the index runs past the end, which would happen if more
                // error and warning lines were printed than there are diagnostics.
                ASSERT_LT(diagnostic, checked.Diagnostics.size()) << line;
                // Moves on by exactly one for each error or warning line, which relies on Text
                // printing them in the order of Diagnostics.
                const bool fixable = checked.Diagnostics[diagnostic++].HasFixIts();
                // Adds 1 for true and 0 for false.
                repairable += fixable;
                // An equality, so it fails both ways: when a repairable finding does not say so,
                // and when the hint stands on a finding that has no repair.
                EXPECT_EQ(line.find(" (plom fix repairs this)") != std::string::npos, fixable) << line;
            }
            // rfind with position 0 can match only at the very start, so this is a test for a
            // prefix. The emptiness check must come first, because a clean file may print nothing
            // and back() of an empty vector is undefined.
            const bool counted = !lines.empty() && lines.back().rfind("FILE: note: plom fix repairs ", 0) == 0;
            // The closing note is there exactly when at least one finding can be repaired. Only
            // its presence is compared, not the number it gives.
            EXPECT_EQ(counted, repairable > 0) << (lines.empty() ? "" : lines.back());
        }
}

// Every warning kind is found from the one reading of the load: the file is
// opened once, whatever it holds.
TEST(CheckTable, ACheckOpensItsFileOnce) {
    // Covers good and broken files alike, since a failed load could just as well tempt a check to
    // read the file again for its notes.
    for (const std::vector<Case>* table : {&Failures(), &Warnings()})
        for (const Case& c : *table) {
            SCOPED_TRACE(c.Name);
            FixtureFile file(c.Bytes);
            // The row with 80,000,000 vertices asks for 1,920,000,008 bytes; the limit makes that
            // request fail the same way on every machine and keeps the test from really taking the
            // memory.
            SharedMemProbe::LimitBlockSize(plomtool::HostLargestBlock);
            // OpenCalls runs on through the whole process, so only a difference says anything. It
            // is read after the fixture has been made, which keeps the making of the file out of
            // the count.
            const int32_t before = FileIoProbe::OpenCalls();
            // The output is dropped on purpose: what it says is held by the table tests, and here
            // only the file traffic counts. Many rows are longer than 128 bytes and take several
            // blocks, all from the one opening.
            plomtest::RunCheck(file.Path(), 128);
            SharedMemProbe::LimitBlockSize(0);
            // Exactly 1: a second opening fails, and so does a check that never went to the file
            // through the counted calls.
            EXPECT_EQ(FileIoProbe::OpenCalls() - before, 1);
            // The number open now, not a running total, so each file must have been closed again
            // by the time the check returns, also after a failed load.
            EXPECT_EQ(FileIoProbe::OpenFiles(), 0);
        }
}

// A count far beyond what the file holds costs the model's memory, as in the
// module, and no place per element the file does not have.
TEST(CheckTable, PlacesStopWhereTheReaderStops) {
    // The header promises 1,000,000 triangles and the file ends after one. "[triangles]" stands
    // last so that the reader meets the end of the file inside it, with the vertices and the strip
    // already complete.
    FixtureFile file(Header("3", "triangles = 1000000\r\nstrips    = 1\r\n") +
                     "[vertices]\r\ndim=1\r\n0 1 2\r\n[strips]\r\nlen=1\r\n0\r\n[triangles]\r\n0 1 2\r\n");
    // Runs with the default options and no limit on the block size, so the array of 1,000,000
    // triangles, 12 bytes each plus its 8-byte header, is really asked for.
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(file.Path());
    // A file that ends inside a section still loads; the triangles it lacks read as 0 0 0.
    EXPECT_EQ(checked.Result, 0);
    // The section is chosen by the code its errors carry. Without the stop there would be a place
    // for each of the 1,000,000 declared triangles.
    EXPECT_LE(checked.Load.Places.Of(CodeBadTriangles).size(), 2u);  // the one the file has, and the first at its end
    // Tells that the places end early, so that a short list is not mistaken for a section that was
    // read to its full count.
    EXPECT_TRUE(checked.Load.Places.Stopped);
}

// Every array at the most the module sizes, N, and at N + 1: N is sized (and
// then finds no block that large), N + 1 is refused with N as the limit.
TEST(CheckTable, EveryArrayLimitAtNAndOneMore) {
    // N is the largest count whose array, elements and 8-byte header together, stays below
    // 2,147,483,648 bytes, the reach of a signed 32-bit size. For vertices 89478484 * 24 + 8 =
    // 2,147,483,624, and one more gives exactly 2,147,483,648. The same sum holds for 178956969
    // elements of 12 bytes and 536870909 of 4: each N + 1 lands on that same number.
    struct Limit {
        const char* Name;
        int64_t N;
        // Makes the file for a given count, so that N and N + 1 go through the same text and
        // differ only in the number. A plain function pointer is enough, as the lambdas below
        // capture nothing.
        std::string (*File)(int64_t count);
        // Looked for anywhere in the first line, so it may break off after the element size. It
        // contains N itself, which holds the message to the true limit.
        const char* Refused;  // the refusal of N + 1, up to the limit's number
    };
    // The four arrays whose size a file can set. Triangles and strips are tested with one vertex,
    // because a vertex count is required and has to pass before their own counts matter.
    const Limit limits[] = {
        {"vertices", 89478484, [](int64_t n) { return Header(std::to_string(n)); },
         "at most 89478484 for the vertex count (its vertices of 24 bytes each and the array's 8-byte header must fit "
         "in 32 bits)"},
        {"triangles", 178956969, [](int64_t n) { return Header("1", "triangles = " + std::to_string(n) + "\r\n"); },
         "at most 178956969 for the triangle count (its triangles of 12 bytes each"},
        {"strips", 89478484, [](int64_t n) { return Header("1", "strips    = " + std::to_string(n) + "\r\n"); },
         "at most 89478484 for the strip count (its strips of 24 bytes each"},
        {"strip indices", 536870909,
         [](int64_t n) {
             // A strip's length stands in the section and not in the header, so this file must
             // first get through a valid header with one strip before the length is read.
             return Header("1", "strips    = 1\r\n") + "[strips]\r\nlen=" + std::to_string(n) + "\r\n";
         },
         "at most 536870909 for the length of strip 1 of 1 (its indices of 4 bytes each"},
    };
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.Name);
        // Even the smallest of the arrays at N needs about 2 GB, far above the largest block that
        // the notes name, 1,073,741,824 bytes. With the limit set, N always ends in "out of
        // memory", also on a machine that could supply it.
        SharedMemProbe::LimitBlockSize(plomtool::HostLargestBlock);  // as the native plom
        // Both fixtures live at the same time, so each check gets a file of its own.
        FixtureFile atLimit(l.File(l.N)), beyond(l.File(l.N + 1));
        // N passes the size check and fails only at the allocation; N + 1 below must be turned
        // away before any memory is asked for. The two messages are what tells these stages apart.
        const CheckOutput sized = plomtest::RunCheck(atLimit.Path(), 128);
        const CheckOutput refused = plomtest::RunCheck(beyond.Path(), 128);
        // Lifted before the first ASSERT, which leaves the test at once when it fails and would
        // otherwise hand the limit on to the tests after it.
        SharedMemProbe::LimitBlockSize(0);
        // The checks below take the first line by index, so an empty result has to stop the test
        // here.
        ASSERT_FALSE(sized.Lines.empty());
        ASSERT_FALSE(refused.Lines.empty());
        // Sets the failed allocation apart from a refusal, whose text says "at most" and a limit
        // in place of "memory for".
        EXPECT_NE(sized.Lines[0].find("memory for "), std::string::npos) << sized.Lines[0];
        EXPECT_NE(sized.Lines[0].find(", found the allocator out of memory"), std::string::npos) << sized.Lines[0];
        // The note about a 32-bit host may stand at any place after the error, since a note on the
        // size of the file can follow it. All lines are searched, and one hit is enough.
        bool hostNote = false;
        for (const std::string& line : sized.Lines) hostNote = hostNote || line.find("a 32-bit host has no single block of") != std::string::npos;
        EXPECT_TRUE(hostNote);
        EXPECT_NE(refused.Lines[0].find(l.Refused), std::string::npos) << refused.Lines[0];
        // The count is quoted as it stands in the file, for vertices "89478485", so the reader
        // sees the refused number beside the limit.
        EXPECT_NE(refused.Lines[0].find("found \"" + std::to_string(l.N + 1) + "\""), std::string::npos)
            << refused.Lines[0];
    }
}

// A file that cannot be opened names the system's reason, at no place: the
// diagnostic is of the file as a whole.
TEST(CheckTable, FilesThatCannotBeOpened) {
    // The folder is missing too, so the file cannot exist by chance. No fixture is made here; the
    // path is still shown as FILE.
    const CheckOutput missing = plomtest::RunCheck("no-such-folder/no-such-file.plom", 128);
    // The same code as for a malformed number: a failure to open has no code of its own, and only
    // the text tells the two apart.
    EXPECT_EQ(missing.Result, 21);
    ASSERT_EQ(missing.Lines.size(), 1u);
    // A prefix test. "FILE: error" without line and column is the point, as a place would send the
    // user looking inside a file that was not read. The system's own wording comes after the
    // prefix and differs between platforms, so it is not compared.
    EXPECT_EQ(missing.Lines[0].rfind("FILE: error: File format error (code 21): a "
                                     "file that can be opened for reading, found no such file: ",
                                     0),
              0u)
        << missing.Lines[0];
    // The number itself is left open, because it is the platform's; only that one is given is
    // required.
    EXPECT_NE(missing.Lines[0].find("(system code "), std::string::npos);

    // A path that exists but is no file. Platforms differ in where this fails: on Linux a folder
    // can be opened for reading and the first read is refused, while elsewhere the opening itself
    // fails.
    const std::string folder = plomtest::TempFolder();
    const CheckOutput dir = plomtest::RunCheck(folder, 128);
    EXPECT_EQ(dir.Result, 21);
    ASSERT_EQ(dir.Lines.size(), 1u);
    // Searched for within the line and not as a prefix, so the test does not fix what stands
    // before the word "error".
    EXPECT_NE(dir.Lines[0].find("error: File format error (code 21): "), std::string::npos) << dir.Lines[0];
    EXPECT_NE(dir.Lines[0].find(", found a folder: "), std::string::npos) << dir.Lines[0];
}

}  // namespace

namespace {

// Every allocation of a load made to fail in turn: each failure is a
// diagnostic that names what the memory was for, and nothing is left behind.
TEST(CheckTable, EveryAllocationFailureIsDescribed) {
    // The example fills every section and has two texts and two strips, so a load of it passes
    // through the allocation of each kind of array.
    FixtureFile file(plomtest::ExampleFile());
    // Taken before the first load, as the level to which each run must return. It need not be 0.
    const int32_t before = SharedMemProbe::LiveBlocks();
    int32_t failures = 0;
    // The number of allocations is not written down anywhere. The loop has no bound of its own and
    // goes on until the failing allocation lies beyond the last one a load makes, so that the load
    // succeeds. With k allocations after the record, n = 1 to k fail and n = k + 1 ends the loop.
    for (int32_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        // Armed anew for each turn, so every run meets exactly one failure, one allocation later
        // than the run before.
        SharedMemProbe::FailNthAllocation(n + 1);  // the first is the record, made before the load
        const CheckOutput out = plomtest::RunCheck(file.Path(), 128);
        // Disarmed before anything is compared, because the ASSERTs below can leave the test and a
        // failure still waiting would strike some later test.
        SharedMemProbe::FailNthAllocation(0);
        // Compared in each turn, also in the last one that succeeds: whatever had been allocated
        // before the failure must have been released again.
        EXPECT_EQ(SharedMemProbe::LiveBlocks(), before);
        // The only regular way out. If a failed allocation were passed over and the load still
        // returned 0, the loop would end here too early, and the count after it is there to notice
        // that.
        if (out.Result == 0) break;
        ++failures;
        ASSERT_FALSE(out.Lines.empty());
        EXPECT_EQ(out.Lines[0].rfind("FILE:", 0), 0u) << out.Lines[0];
        // The code is taken from the result, because it varies with what the memory was for; the
        // number in the text must agree with what the load returned.
        EXPECT_NE(out.Lines[0].find(" (code " + std::to_string(out.Result) + "): memory for "), std::string::npos)
            << out.Lines[0];
        EXPECT_NE(out.Lines[0].find(", found the allocator out of memory"), std::string::npos) << out.Lines[0];
        // A stop for a load that never succeeds, which would otherwise keep this loop running for
        // ever. It also says that the example is expected to need fewer than 100 allocations.
        ASSERT_LT(n, 100);
    }
    // A lower bound and not the exact number, so a new allocation in the load does not break the
    // test, while a loop that stopped early does.
    EXPECT_GE(failures, 10) << "the buffer, the texts, the arrays, the normals and each strip's indices";
}

}  // namespace

namespace {

// A read or a close that the system refuses: the place of the block that did
// not come, and the system's reason.
TEST(CheckTable, ReadAndCloseFailures) {
    const std::string bytes = plomtest::ExampleFile();
    // With one byte to a block the failure can be placed exactly; with 128 it falls on the start
    // of a block that holds the byte. The two sizes therefore expect different places.
    for (int32_t block : {1, 128}) {
        SCOPED_TRACE("block " + std::to_string(block));
        FixtureFile file(bytes);
        // Reads are counted from 1. For block 1 that is 200 / 1 + 1 = 201, the read that brings
        // byte 200 counted from 0; for block 128 it is 200 / 128 + 1 = 2, the read that brings
        // bytes 128 to 255.
        FileIoProbe::FailReadsFrom(200 / block + 1, ReadFailureCode);  // the read of byte 200
        const CheckOutput read = plomtest::RunCheck(file.Path(), block);
        // Must be cleared before the next check, which needs every read to succeed in order to get
        // as far as the close.
        FileIoProbe::FailReadsFrom(0, 0);
        // Byte 200 lies in the header line of the normals, yet the code is the general one: a read
        // that fails says nothing against the section it happens in.
        EXPECT_EQ(read.Result, 21);
        ASSERT_EQ(read.Lines.size(), 1u);
        const std::string at = block == 1 ? "FILE:16:9" : "FILE:7:11";  // byte 200, or the block from 128
        EXPECT_EQ(read.Lines[0].rfind(at + ": error: File format error (code 21): the bytes of the file, found a "
                                           "read failure: ",
                                      0),
                  0u)
            << read.Lines[0];
        // Holds the message to the injected code, so a general text without the system's reason
        // would fail.
        EXPECT_NE(read.Lines[0].find("(system code " + std::to_string(ReadFailureCode) + ")"), std::string::npos);

        // Here all bytes arrive and only the first close is refused. The load must still report
        // failure, although it has the whole model by then.
        FileIoProbe::FailNthClose(1, ReadFailureCode);
        const CheckOutput close = plomtest::RunCheck(file.Path(), block);
        FileIoProbe::FailNthClose(0, 0);
        EXPECT_EQ(close.Result, 21);
        // Exactly one line: the content is sound, so the failed close is all there is to report.
        ASSERT_EQ(close.Lines.size(), 1u);
        EXPECT_NE(close.Lines[0].find(": error: File format error (code 21): the file closed after reading, found "
                                      "a close failure: "),
                  std::string::npos)
            << close.Lines[0];
        // Stands after both checks and so answers for both: neither the load broken off by a read
        // nor the one whose close was refused may leave a file counted as open.
        EXPECT_EQ(FileIoProbe::OpenFiles(), 0);
    }
}

}  // namespace
