/*
 * Turns the one failure a load recorded into words a user can act on: what was expected, what the
 * file holds at that place, notes on likely causes and, where a rewrite is certain enough, a
 * fix-it. DescribeFailure is the hub: it switches on the kind of failure and settles the offset
 * before it quotes anything, because FoundAt, the line lookups and the fix-its all work from that
 * offset. FoundAt hands back the unquoted bytes as well, and the note helpers inspect those for
 * typical mistakes. The helpers share no state but the TFailureWords they are passed and append
 * to, so the order of the calls is the order of the notes.
 */
#include "tools/plom/check/FailureWords.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "loader/RealConversion.h"
#include "tools/plom/check/ElementNumber.h"
#include "tools/plom/check/HostMemory.h"
#include "tools/plom/check/Misspellings.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/check/SectionWords.h"
#include "tools/plom/check/SystemReason.h"
#include "ui/StatusMessages.h"

namespace plomtool {

namespace {

// Gives phrases such as "vertex 3 of 8". The index goes through ElementNumberText and is not
// printed directly, so the numbering of elements is decided in one place, while count is printed
// as it is.
std::string Ordinal(int32_t index, int32_t count, const char* what) {
    return std::string(what) + " " + ElementNumberText(index) + " of " + std::to_string(count);
}

// Indexed by TLoadFailure::Part for a coordinate. ItemWords checks the range 0 to 2 first and
// prints "?" for any other part, so a part that was not set cannot index past the array.
const char* const Axis[] = {"x", "y", "z"};

// The element a failure names, in words.
std::string ItemWords(const TLoadFailure& f, const TTriStrips& m) {
    switch (f.Item) {
        case TLoadItem::FormatText: return "the format word";
        case TLoadItem::NameText: return "the name";
        case TLoadItem::DescriptionText: return "the description";
        case TLoadItem::VertexCount: return "the vertex count";
        case TLoadItem::TriangleCount: return "the triangle count";
        case TLoadItem::StripCount: return "the strip count";
        case TLoadItem::Dimension: return "the dimension after \"dim=\"";
        case TLoadItem::Coordinate:
            return std::string("coordinate ") + (f.Part >= 0 && f.Part < 3 ? Axis[f.Part] : "?") + " of " +
                   Ordinal(f.Element, m.VertexCount, WordsOf(CodeBadVertices).One);
        case TLoadItem::Normal: return Ordinal(f.Element, m.VertexCount, WordsOf(CodeBadNormals).One);
        case TLoadItem::TriangleIndex: return "the indices of " + Ordinal(f.Element, m.TriangleCount, WordsOf(CodeBadTriangles).One);
        case TLoadItem::Colour: return "the colour of " + Ordinal(f.Element, m.StripCount, WordsOf(CodeBadStrips).One);
        case TLoadItem::StripLength: return "the length of " + Ordinal(f.Element, m.StripCount, WordsOf(CodeBadStrips).One);
        case TLoadItem::StripIndex:
            return "index " + ElementNumberText(f.Part) + " of " + Ordinal(f.Element, m.StripCount, WordsOf(CodeBadStrips).One);
        case TLoadItem::Line: return "a line";
        default: return "a number";
    }
}

// Decides two things that must agree for an invalid number: which conversion FirstInvalidToken
// tries, and whether the message asks for a real number or an integer. The counts, the dimension
// and the indices are integers.
bool IsReal(TLoadItem item) {
    return item == TLoadItem::Coordinate || item == TLoadItem::Normal || item == TLoadItem::Colour;
}

// Element size and fewest bytes an element takes in a file, per array.
struct TArrayFacts {
    const char* Plural;
    // Multiplied by the count and added to the array's header size to give the bytes an allocation
    // needs; MaxArrayLength derives the largest permitted count from it.
    int64_t ElementBytes;
    // A divisor of the file size, so it must not be 0. It has to be a true minimum: were it too
    // large, the note about an impossible count would appear for files that could hold their
    // elements.
    int64_t FewestFileBytes;
};
TArrayFacts FactsOf(TLoadItem item) {
    switch (item) {
        case TLoadItem::VertexCount: return {WordsOf(CodeBadVertices).Many, TVertex_Size, 2};   // "0" and a blank, dim=1
        case TLoadItem::Normal: return {WordsOf(CodeBadNormals).Many, TVertex_Size, 6};         // "0 0 0" and a CR
        case TLoadItem::TriangleCount: return {WordsOf(CodeBadTriangles).Many, TTriangle_Size, 6};
        case TLoadItem::StripCount: return {WordsOf(CodeBadStrips).Many, TStrip_Size, 6};     // "len=0" and a CR
        case TLoadItem::StripLength: return {"indices", TIndex_Size, 2};    // "0" and a CR
        case TLoadItem::FormatText:
        case TLoadItem::NameText:
        case TLoadItem::DescriptionText: return {"bytes of text", 1, 1};
        // Covers the block buffer and a line of the file, among others. With an element size of 1
        // the failure's value is itself a number of bytes, which the memory messages rely on.
        default: return {"bytes", 1, 1};
    }
}

std::string SectionName(int32_t stage) { return plomword::SectionOf(stage); }

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and a byte above 0x7F is negative where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text at offset in the failure's shape, quoted; or what stands there
// instead ("an empty line", "the end of the file").
std::string FoundAt(TFileBytes& file, int64_t offset, TFoundShape shape, int32_t width, std::string* raw) {
    if (file.AtEndOfText(offset)) return "the end of the file";
    bool cut = false;
    std::string text;
    if (shape == TFoundShape::Line) text = file.LineAt(offset, 200, &cut);
    else if (shape == TFoundShape::Field) text = file.LineAt(offset, width, nullptr);
    else text = file.TokenAt(offset, plomrule::RealTokenSize);
    if (raw) *raw = text;
    if (text.empty()) return "an empty line";
    return Quote(text, cut);
}

// Where the numbers of a failed element begin, for the elements of more than
// one number: -1 for the others.
int64_t ElementBegin(const TCheckedLoad& load, const TLoadFailure& f) {
    switch (f.Item) {
        case TLoadItem::Colour:
            // The element is checked against the recorded places and not against the header's
            // count, as the load may have failed before every strip had a place. Without one the
            // caller keeps the offset it already has.
            return f.Element >= 0 && f.Element < static_cast<int32_t>(load.Places.Strips.size())
                       ? load.Places.Strips[static_cast<size_t>(f.Element)].Colour
                       : -1;
        case TLoadItem::Normal: return load.Places.Element(CodeBadNormals, f.Element);
        case TLoadItem::TriangleIndex: return load.Places.Element(CodeBadTriangles, f.Element);
        default: return -1;
    }
}

// The first token from begin up to the one at last that the reader's own
// conversion refuses; last when none before it does.
int64_t FirstInvalidToken(TFileBytes& file, int64_t begin, int64_t last, bool real) {
    // Each round starts on a token and ends on its last byte, so at + 1 is the first byte behind
    // it. For "0 a 1" with begin 0 and last 4, "0" converts, at stays 0, SkipBlanks(1) gives 2,
    // and "a" is refused: the result is 2. The token at last is not tried, because the reader has
    // already refused it.
    for (int64_t at = file.SkipBlanks(begin); at < last; at = file.SkipBlanks(at + 1)) {
        const std::string token = file.TokenAt(at, plomrule::RealTokenSize);
        // An empty token would move at backwards by one and the loop would never get on, so it
        // ends the search.
        if (token.empty()) break;
        long double r;
        int32_t i;
        const bool valid = real ? ConvertRealToken(token.data(), static_cast<int32_t>(token.size()), r)
                                : ConvertIntegerToken(token.data(), static_cast<int32_t>(token.size()), i);
        if (!valid) return at;
        at += static_cast<int64_t>(token.size()) - 1;
    }
    return last;
}

// Looks up to 200 bytes past the error, the same reach as a quoted line, or through the whole file
// when the error has no place. The note is pinned to offset 0 because it concerns every line, not
// just the one that failed.
void LoneLfNote(TFileBytes& file, TFailureWords& w) {
    // A text of two bytes per character has its own advice.
    if (file.Encoding() != TEncoding::Bytes) return;
    if (file.HasLoneLf(w.Offset < 0 ? -1 : w.Offset + 200))
        w.Notes.push_back({0, "the lines end in LF alone; a PLOM line ends in CR (CR LF), so the file reads as one "
                              "long line: convert the line ends to CR LF (e.g. unix2dos FILE, or "
                              "sed -i 's/$/\\r/' FILE)"});
}

// An array larger than any block a 32-bit host has: the module fails there
// too, whatever memory this machine has.
void HostBlockNote(int64_t bytes, TFailureWords& w) {
    if (bytes > HostLargestBlock)
        w.Notes.push_back({-1, "a 32-bit host has no single block of " + Grouped(bytes) + " bytes (none above " +
                                   Grouped(HostLargestBlock) + "): the module fails to load the file here too"});
}

constexpr const char* NoCommentsNote =
    "PLOM has no comments: a line that begins with \"#\" is read as part of the file; remove such lines";

// What spreadsheets, locales and numpy make of numbers, each with its cure:
// raw is the text found where a number belongs.
void SpreadsheetNotes(const std::string& raw, bool real, TFailureWords& w) {
    // The separators are told apart by counting. In "1,5;2,5" the semicolon separates and the
    // comma must be a decimal one, so semicolons are tested first. In "1,2,3" the first and last
    // comma differ, so commas separate. In "1,5" they are the same one, so it is taken for a
    // decimal comma. Without any comma find and rfind both give npos and are equal.
    const bool comma = raw.find(',') != std::string::npos;
    if (raw.find(';') != std::string::npos) {
        w.Notes.push_back({-1, std::string("the numbers of a line are separated by blanks, not semicolons (as a "
                                           "spreadsheet's CSV export writes them): save the numbers separated by "
                                           "blanks, or replace each \";\" by a blank") +
                                   (comma ? "; and the decimal separator is \".\", whatever the locale" : "")});
    } else if (raw.find(',') != raw.rfind(',')) {
        w.Notes.push_back({-1, "the numbers of a line are separated by blanks, not commas, and the decimal "
                               "separator is \".\", whatever the locale"});
    } else if (comma) {
        w.Notes.push_back({-1, "the decimal separator is \".\", whatever the locale"});
    }
    if (!raw.empty() && raw[0] == '#') w.Notes.push_back({-1, NoCommentsNote});
    // An index written as a real: numpy.savetxt's default format is "%.18e".
    long double r;
    // The characters alone are not proof, since a word may hold an "e"; the text must also convert
    // as a real. "1.000e+00" gets the note, "len=3" does not.
    if (!real && raw.find_first_of(".eE") != std::string::npos &&
        ConvertRealToken(raw.data(), static_cast<int32_t>(raw.size()), r))
        w.Notes.push_back({-1, "indices are integers, written without a decimal point or exponent; numpy.savetxt "
                               "writes every number as a real (\"%.18e\") unless told: savetxt(file, triangles, "
                               "fmt=\"%d\")"});
}

// A key column of ten bytes that holds a TAB, or a key word padded wrongly.
void KeyColumnsNote(const std::string& columns, const char* key, TFailureWords& w) {
    const std::string word = key;
    // Key words are padded to ten bytes, so cutting at the first blank gives the word a user would
    // recognise: "format    " becomes "format".
    const std::string bare = word.substr(0, word.find(' '));
    // The TAB is tested first because it looks like blanks in an editor; the general advice on
    // padding would seem to be met already.
    if (columns.find('\t') != std::string::npos)
        w.Notes.push_back({-1, "a TAB stands in the key columns: the key is \"" + bare +
                                   "\" padded with blanks to exactly 10 bytes"});
    else if (Lower(columns).compare(0, bare.size(), bare) == 0 || Lower(columns).find(bare) != std::string::npos)
        w.Notes.push_back({-1, "the key is \"" + bare + "\" padded with blanks to exactly 10 bytes, then two "
                                   "separator bytes, then the value from column 13: \"" + word + "= ...\""});
}

// The format line's key and separators set in their columns, when its value
// is the format word: "format = plom", a TAB for the blanks, a blank too many.
void FormatLineFix(TFileBytes& file, int64_t lineStart, TFailureWords& w) {
    const std::string line = file.LineAt(lineStart, 256);
    // Only the key's own ten columns are offered to MeantHeaderKey. Unless they are meant as the
    // format key the line stays untouched, so another header line is not rewritten as a format
    // line.
    if (MeantHeaderKey(line.substr(0, std::min<size_t>(line.size(), plomrule::KeyWidth))) != plomword::FormatKey) return;
    const auto fix = KeyLineFix(file, lineStart, plomword::FormatKey);
    if (!fix) return;
    // The key's run may reach past the bytes taken above: the value is read where it begins.
    const std::string value = file.LineAt(fix->End, static_cast<int64_t>(std::strlen(plomword::FormatWord)));
    // The fix is offered only when the value begins with the format word, in either case;
    // correcting the columns of some other value would not make the line acceptable. For "format =
    // plom" the value begins at byte 9, and replacing bytes 0 to 8 by the padded key and "= "
    // moves it to column 13.
    if (Lower(value).compare(0, std::strlen(plomword::FormatWord), plomword::FormatWord) == 0) w.FixIts.push_back(*fix);
}

// The line after "[vertices]" as "dim" and its value with blanks, "=" or
// ":" between or a blank before: "dim=" right before the value.
void DimLineFix(TFileBytes& file, int64_t lineStart, TFailureWords& w) {
    // For " dim = 3" the leading blank takes at to 1, the word to 4 and the separators to 7, where
    // the digit stands. Bytes 0 to 6 are replaced by the tag, which leaves "dim=3".
    const std::string line = file.LineAt(lineStart, 256);
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (Lower(line.substr(at, 3)) != "dim") return;
    at += 3;
    const size_t separators = at;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '=' || line[at] == ':')) ++at;
    // Three cases get no fix: nothing between the word and the value ("dim3"), no value at all,
    // and a value that does not begin with a digit. In each of them replacing the start of the
    // line would be a guess.
    if (at == separators || at >= line.size() || !std::isdigit(static_cast<unsigned char>(line[at]))) return;
    w.FixIts.push_back({lineStart, lineStart + static_cast<int64_t>(at), plomword::DimTag});
}

void FileTroubleWords(const TCheckedLoad& load, const char* doing, TFailureWords& w) {
    const int32_t code = load.Log.Failure.IoCode;
    // The numeric code is kept beside the text, so a failure can still be identified when the
    // system's wording is vague or in another language.
    const std::string reason = SystemReason(code) + " (system code " + std::to_string(code) + ")";
    switch (ClassifyFileError(code, load.Path)) {
        case TFileTrouble::NotFound: w.Found = "no such file: " + reason; break;
        case TFileTrouble::Folder: w.Found = "a folder: " + reason; break;
        case TFileTrouble::InUseByWriter: w.Found = "the file in use by a writer: " + reason; break;
        case TFileTrouble::AccessDenied: w.Found = "access denied: " + reason; break;
        // doing is used here only, for errors that fall in no known class. Its first letter picks
        // the article: "an open failure", but "a read failure" and "a close failure".
        default: w.Found = std::string(doing[0] == 'o' ? "an " : "a ") + doing + " failure: " + reason; break;
    }
}

}  // namespace

// Finds where the value begins and replaces everything before it. For "vertices: 8" the key word
// ends at 8 and the colon and blank take value to 10, so ten bytes give way to the ten-byte key
// and "= ", and the "8" lands in column 13. key must already be padded to ten bytes, or the value
// would land in the wrong column.
std::optional<TFixIt> KeyLineFix(TFileBytes& file, int64_t offset, const std::string& key) {
    const std::string line = file.LineAt(offset, 1 << 20);
    size_t value = 0;
    while (value < line.size() && !plomrule::EndsToken(static_cast<unsigned char>(line[value])) && line[value] != '=' &&
           line[value] != ':')
        ++value;
    // Blanks, TABs and one sign; a value that begins with another control
    // byte (an LF that joins the next line) is left as it is.
    while (value < line.size() && (line[value] == ' ' || line[value] == '\t' || line[value] == '=' || line[value] == ':'))
        ++value;
    // A key word begins with its letter: what begins otherwise (a number)
    // is no key written wrongly, and is not replaced.
    if (value == 0 || value >= line.size() || plomrule::EndsToken(static_cast<unsigned char>(line[value])) ||
        !std::isalpha(static_cast<unsigned char>(line[0])))
        return std::nullopt;
    return TFixIt{offset, offset + static_cast<int64_t>(value), key + "= "};
}

std::string MessageOnOneLine(int32_t code) {
    std::string text = StatusMessageText(code);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair becomes one blank, while a lone CR or LF becomes one each: "a\r\nb" gives
        // "a b". Without the extra step over the LF a pair would leave two blanks.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// file must hold the bytes that load was read from, since the offsets in the failure are used to
// read them again. m supplies the totals in phrases such as "strip 2 of 5".
TFailureWords DescribeFailure(const TCheckedLoad& load, const TTriStrips& m, TFileBytes& file) {
    const TLoadFailure& f = load.Log.Failure;
    TFailureWords w;
    w.Offset = f.Offset;
    // The reader may have recorded where it began to look for a number, with blanks or line ends
    // still ahead. Moving to the token itself makes the reported line and column those of the text
    // that is quoted.
    if (f.Shape == TFoundShape::Token && f.Offset >= 0) w.Offset = file.SkipBlanks(f.Offset);
    std::string raw;
    switch (f.Kind) {
        case TLoadFailureKind::InfoLine:
            w.Expected = std::string("the line \"") + plomword::InfoLine + "\" first";
            w.Found = FoundAt(file, w.Offset, TFoundShape::Line, 0, &raw);
            // Overrides "the end of the file", which would be true but less helpful for a file of
            // no bytes.
            if (load.FileSize == 0) w.Found = "an empty file";
            LoneLfNote(file, w);
            if (!raw.empty() && raw[0] == '#') w.Notes.push_back({-1, NoCommentsNote});
            // rfind with position 0 is a test for a prefix. Text holding an LF is left out: there
            // the following lines have been joined to this one, which LoneLfNote explains, and
            // they are not stray bytes behind the word.
            if (Lower(raw).rfind(plomword::InfoLine, 0) == 0 && raw.size() > std::strlen(plomword::InfoLine) &&
                raw.find('\n') == std::string::npos) {
                w.Notes.push_back({-1, std::string("bytes after \"") + plomword::InfoLine +
                                           "\" make it another line; nothing may follow it"});
                // Blanks only: they go.
                const size_t word = std::strlen(plomword::InfoLine);
                bool blanks = true;
                for (size_t i = word; i < raw.size(); ++i) blanks = blanks && plomrule::EndsToken(static_cast<unsigned char>(raw[i]));
                const int64_t at = w.Offset < 0 ? 0 : w.Offset;
                // Deletes the range behind the word by replacing it with nothing. It is offered
                // only if every byte there is a blank, because other text may be something the
                // user wants to keep.
                if (blanks) w.FixIts.push_back({at + static_cast<int64_t>(word), at + static_cast<int64_t>(raw.size()), ""});
            }
            break;
        case TLoadFailureKind::FormatKey:
            w.Expected = "the key \"format    \" in columns 1 to 10 of line 2";
            w.Found = FoundAt(file, w.Offset, TFoundShape::Field, plomrule::KeyWidth, &raw);
            KeyColumnsNote(raw, plomword::FormatKey, w);
            if (w.Offset >= 0) FormatLineFix(file, file.LineStart(w.Offset), w);
            break;
        case TLoadFailureKind::FormatWord:
            w.Expected = "the format word \"plom\" from column 13 of line 2";
            w.Found = FoundAt(file, w.Offset, TFoundShape::Line, 0, &raw);
            // The two separator columns are not examined by the reader, so a surplus blank shows
            // up only as the first byte of the value. In "format     = plom" the key fills columns
            // 1 to 10, the "=" stands in column 12, and the value read from column 13 is " plom".
            if (!raw.empty() && (raw[0] == ' ' || raw[0] == '=' || raw[0] == '\t')) {
                w.Notes.push_back({-1, "columns 11 and 12 hold two separator bytes, not examined, and the value "
                                       "begins at column 13: \"format    = plom\""});
                if (w.Offset >= 0) FormatLineFix(file, file.LineStart(w.Offset), w);
            }
            break;
        case TLoadFailureKind::NoVertexCount:
            // A token means a count was read and was 0; the other shape means the header ended
            // before any vertex count was met. Only the second case searches the header groups for
            // a reason.
            if (f.Shape == TFoundShape::Token) {
                w.Expected = "a vertex count other than 0";
                w.Found = FoundAt(file, w.Offset, TFoundShape::Token, 0, nullptr);
            } else {
                w.Expected = "a \"vertices  \" key with the vertex count in the header";
                w.Found = file.AtEndOfText(w.Offset) ? "the end of the file" : "the end of the header";
                for (const THeaderGroup& g : load.Log.Groups)
                    if (!g.IsKey && !g.Group.empty()) {
                        std::string text = "the header group " + Quote(g.Group) +
                                           " is no key; what follows it on its line is read as further groups of "
                                           "ten bytes";
                        // A bracket begins a section's header, never a key.
                        const std::string meant = g.Group[0] == '[' ? "" : MeantHeaderKey(g.Group);
                        if (meant == plomword::VertexCountKey) {
                            text = "the header group " + Quote(g.Group) + " is no key: the key \"vertices\" is "
                                   "padded with blanks to exactly 10 bytes, then two separator bytes, then the count "
                                   "from column 13";
                            if (const auto fix = KeyLineFix(file, g.Offset, plomword::VertexCountKey))
                                w.FixIts.push_back(*fix);
                        } else if (!meant.empty() && meant != plomword::FormatKey) {
                            // The header ended at it, before its vertex count.
                            const std::string bare = meant.substr(0, meant.find(' '));
                            text = "the header group " + Quote(g.Group) + " is no key, and the header ended there: "
                                   "the key \"" + bare + "\" is padded with blanks to exactly 10 bytes, then two "
                                   "separator bytes, then the value from column 13";
                            if (const auto fix = KeyLineFix(file, g.Offset, meant)) w.FixIts.push_back(*fix);
                        } else if (g.Group[0] == '[') {
                            text = "the header ran into " + Quote(g.Group) + " before any vertex count";
                        }
                        w.Notes.push_back({g.Offset, text});
                        break;
                    }
            }
            break;
        case TLoadFailureKind::DimTag:
            w.Expected = std::string("\"dim=\" in columns 1 to 4 of the line right after \"") + plomword::Vertices + "\"";
            w.Found = FoundAt(file, w.Offset, TFoundShape::Field, 4, &raw);
            // An empty raw also occurs at the end of the file, where advice about an empty line
            // would be wrong.
            if (raw.empty() && !file.AtEndOfText(w.Offset))
                w.Notes.push_back({-1, std::string("no empty line may stand between \"") + plomword::Vertices +
                                           "\" and its \"dim=\" line"});
            else if (!raw.empty() && plomrule::EndsToken(static_cast<unsigned char>(raw[0])))
                w.Notes.push_back({-1, "no blank may stand before \"dim=\""});
            if (!raw.empty() && w.Offset >= 0) DimLineFix(file, file.LineStart(w.Offset), w);
            break;
        case TLoadFailureKind::DimRange:
            w.Expected = "a dimension 1, 2 or 3 after \"dim=\"";
            w.Found = FoundAt(file, w.Offset, TFoundShape::Token, 0, nullptr);
            break;
        case TLoadFailureKind::LenTag: {
            // The reader stood right behind the tag, which began its line.
            w.Offset = file.LineStart(f.Offset);
            w.Expected = "\"len=\" in columns 1 to 4 (after an optional \"col=\" line) for " +
                         Ordinal(f.Element, m.StripCount, WordsOf(CodeBadStrips).One);
            w.Found = FoundAt(file, w.Offset, TFoundShape::Field, 4, &raw);
            // Elements count from 0, so the index of the strip that failed is also the number of
            // strips before it: a failure at element 2 of 5 reads "the file ends after 2 of 5
            // strips".
            if (file.AtEndOfText(w.Offset))
                w.Notes.push_back({-1, "the file ends after " + Grouped(f.Element) + " of " + Grouped(m.StripCount) +
                                           " strips"});
            else if (raw.empty())
                w.Notes.push_back({-1, std::string("no empty line may stand right after \"") + plomword::Strips +
                                           "\", between two strips, or between a colour line and its length line"});
            else if (raw[0] == '[')
                w.Notes.push_back({-1, "the section holds fewer strips than the header's count (" +
                                           Grouped(m.StripCount) + "): the next line was read as a strip"});
            break;
        }
        case TLoadFailureKind::CountNegative:
        case TLoadFailureKind::CountOverflow:
        case TLoadFailureKind::OutOfMemory: {
            const TArrayFacts facts = FactsOf(f.Item);
            // A native build's strips are larger than the host's: a count the
            // host's layout sizes fails there for want of memory, as here.
            TLoadFailureKind kind = f.Kind;
            // From here on the local kind decides, not f.Kind. A count within MaxArrayLength is
            // described as a lack of memory, because the message on 32 bits would name a limit
            // that the count does not exceed.
            if (kind == TLoadFailureKind::CountOverflow && f.Value <= MaxArrayLength(facts.ElementBytes))
                kind = TLoadFailureKind::OutOfMemory;
            if (f.Item == TLoadItem::StripLength && f.SectionOffset >= 0) {
                // Points at the length the file gives for this strip, past any blanks, so that the
                // user is shown the number to change. Without a recorded place the failure's own
                // offset stands.
                const int64_t at = load.Places.StripIndex(f.Element, StripLengthPart);
                if (at >= 0) w.Offset = file.SkipBlanks(at);
            } else if (f.Item == TLoadItem::Normal) {
                w.Offset = f.SectionOffset;
            }
            std::string what = ItemWords(f, m);
            // The count is quoted as it is written in the file where it can be read, so that a
            // search for it succeeds; the grouped value is only the fallback.
            const std::string token = w.Offset >= 0 ? file.TokenAt(w.Offset, plomrule::RealTokenSize) : std::string();
            if (kind == TLoadFailureKind::CountNegative) {
                w.Expected = "0 or more for " + what;
                w.Found = token.empty() ? Grouped(f.Value) : Quote(token);
            } else if (kind == TLoadFailureKind::CountOverflow) {
                w.Expected = "at most " + std::to_string(MaxArrayLength(facts.ElementBytes)) + " for " + what +
                             " (its " + facts.Plural + " of " + std::to_string(facts.ElementBytes) +
                             " bytes each and the array's " + std::to_string(DynArray_HeaderSize) +
                             "-byte header must fit in 32 bits)";
                w.Found = token.empty() ? Grouped(f.Value) : Quote(token);
            } else if (f.Item == TLoadItem::None) {
                // The block buffer belongs to no place in the file, so the error is set on the
                // file as a whole.
                w.Offset = -1;
                w.Expected = "memory for the reader's block buffer";
                w.Found = "the allocator out of memory";
                HostBlockNote(DynArray_HeaderSize + f.Value * facts.ElementBytes, w);
            } else if (f.Item == TLoadItem::Line) {
                w.Expected = "memory for a line of the file";
                w.Found = "the allocator out of memory";
                HostBlockNote(DynArray_HeaderSize + f.Value * facts.ElementBytes, w);
            } else {
                // For memory the array is named and not its count, since "memory for the vertex
                // count" would be misleading. A strip's length is likewise turned into the indices
                // of that strip.
                if (f.Item == TLoadItem::Normal || f.Item == TLoadItem::VertexCount ||
                    f.Item == TLoadItem::TriangleCount || f.Item == TLoadItem::StripCount)
                    what = std::string("the ") + facts.Plural;
                if (f.Item == TLoadItem::StripLength) what = "the indices of " + Ordinal(f.Element, m.StripCount, WordsOf(CodeBadStrips).One);
                w.Expected = "memory for " + what + ": " + Grouped(f.Value) + " " + facts.Plural + " (" +
                             Grouped(DynArray_HeaderSize + f.Value * facts.ElementBytes) + " bytes)";
                w.Found = "the allocator out of memory";
                HostBlockNote(DynArray_HeaderSize + f.Value * facts.ElementBytes, w);
            }
            // Compares the count with the most elements the file's bytes could spell. A file of
            // 600 bytes holds at most 600 / 6 = 100 triangles, so a count of 101 gets the note and
            // 100 does not. A line and the block buffer are left out because their value is a size
            // and not a count read from the file.
            if (f.Value > 0 && f.Item != TLoadItem::Line && f.Item != TLoadItem::None &&
                f.Value > load.FileSize / facts.FewestFileBytes)
                w.Notes.push_back({-1, "the count is far larger than the file could hold: its " +
                                           Grouped(load.FileSize) + " bytes hold at most " +
                                           Grouped(load.FileSize / facts.FewestFileBytes) + " " + facts.Plural});
            break;
        }
        case TLoadFailureKind::InvalidNumber: {
            // The reads of an element go on after an invalid number and the
            // last failure is the one kept: the first invalid one is named.
            const int64_t begin = ElementBegin(load, f);
            // When the element has no known beginning the offset stays at the number that was
            // recorded. The offset must be final before FoundAt, as the notes below judge the text
            // found there.
            if (begin >= 0) w.Offset = FirstInvalidToken(file, begin, w.Offset, IsReal(f.Item));
            w.Expected = std::string(IsReal(f.Item) ? "a real number" : "an integer") + " for " + ItemWords(f, m);
            w.Found = FoundAt(file, w.Offset, TFoundShape::Token, 0, &raw);
            SpreadsheetNotes(raw, IsReal(f.Item), w);
            // A bracket where a number belongs means the section ran out early. The header is
            // excluded because its numbers are themselves the counts this note refers to.
            if (!raw.empty() && raw[0] == '[' && f.Stage != CodeBadInfo)
                w.Notes.push_back({-1, "the section " + SectionName(f.Stage) +
                                           " holds fewer numbers than the header's counts ask for: the next "
                                           "section's header line was read as a number"});
            // Compares lines and not offsets: a number further along on the key's own line is no
            // sign of a missing value. The note is attached to the key's line, since that is the
            // one to edit, while the error stays at the number.
            if (f.Stage == CodeBadInfo && f.SectionOffset >= 0 &&
                file.PositionOf(f.SectionOffset).Line != file.PositionOf(w.Offset).Line) {
                // A count read from a later line than its key: its line has nothing from column 13.
                w.Notes.push_back({file.LineStart(f.SectionOffset),
                                   "this line ends before its number (after the 10-byte key come two separator "
                                   "bytes, and the value begins at column 13), so the number was read from a "
                                   "later line"});
            }
            if (f.Stage == CodeBadInfo) LoneLfNote(file, w);
            // A strip's tag in the place of an index shows that the length was too large and the
            // reader ran on into the next strip.
            if (f.Item == TLoadItem::StripIndex && (Lower(raw).rfind("len=", 0) == 0 || Lower(raw).rfind("col=", 0) == 0))
                w.Notes.push_back({-1, "the strip holds fewer indices than its length line says: the next strip "
                                       "was read as an index"});
            break;
        }
        case TLoadFailureKind::OpenFailed:
            // Nothing was read, so no position in the file can be meant. A failed read keeps its
            // offset, as that tells how far the reader got.
            w.Offset = -1;
            w.Expected = "a file that can be opened for reading";
            FileTroubleWords(load, "open", w);
            break;
        case TLoadFailureKind::ReadFailed:
            w.Expected = "the bytes of the file";
            FileTroubleWords(load, "read", w);
            break;
        case TLoadFailureKind::CloseFailed:
            w.Expected = "the file closed after reading";
            FileTroubleWords(load, "close", w);
            break;
        case TLoadFailureKind::NotOpen:
            w.Expected = "a file open for reading";
            w.Found = "a reader that is not open (I/O code " + std::to_string(f.IoCode) + ")";
            break;
        // Keeps Expected and Found filled for a kind without a case here, so callers can print
        // both without testing them. The I/O code is added only when it is not 0.
        default:
            w.Expected = "a load without unexpected failures";
            w.Found = "a failure of no known kind" +
                      (f.IoCode ? " (I/O code " + std::to_string(f.IoCode) + ")" : std::string());
            break;
    }
    return w;
}

}  // namespace plomtool
