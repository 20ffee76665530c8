/*
 * Looks through a loaded PLOM file and its model for things that were read but probably not meant,
 * and gathers them as warnings grouped by kind, with offsets, notes and, where the repair is
 * mechanical, edits to the file. The checks draw on the load's log (header groups, section visits,
 * lines passed over), on the model's arrays, and on the file's bytes when a line has to be looked
 * at again. Each check adds to one shared list of kinds, which is handed out at the end. Indices
 * also works out how many triangles the file really held, and the check for degenerate triangles
 * uses that number, so their order matters.
 */
#include "tools/plom/Warnings.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "tools/plom/ElementNumber.h"
#include "loader/RealConversion.h"
#include "tools/plom/Misspellings.h"
#include "tools/plom/ModelIndices.h"
#include "tools/plom/QuotedText.h"

namespace plomtool {

namespace {

// An element of a section, and a part of it: a coordinate of a vertex; for
// strips, the index k, or StripTagPart for the strip's first line and
// StripLengthPart for its length value.
struct TElementRef {
    // Counted from 0; the messages put it through ElementNumberText.
    int32_t Element;
    int32_t Part;
};

std::string SectionOf(int32_t stage) { return plomword::SectionOf(stage); }

// Serves one run: the result is moved out of it. It keeps references to the load, the model and
// the file, so these must outlive it.
class TCollector {
public:
    TCollector(const TCheckedLoad& load, const TTriStrips& m, int32_t indexBase, TFileBytes& file)
        : load_(load), m_(m), file_(file), indexBase_(indexBase) {}

    // Looks at nothing but the line ends, so the model's contents play no part in the result.
    std::vector<TWarningKind> RunLineEnds() {
        // LF alone in the header has its note with the failure.
        LineEnds(load_.Log.Failure.Stage != CodeBadInfo);
        return Found();
    }

    // The order of the calls is the order in which kinds first appear in the result. Indices must
    // come before DegenerateTriangles, which reads the trianglesRead_ it sets.
    std::vector<TWarningKind> Run() {
        MisspeltHeaders();
        HeaderGroups();
        Sections();
        Indices();
        DegenerateTriangles();
        NonFinite("non-finite-coordinate", CodeBadVertices, m_.Vertices, "vertex", "a coordinate");
        if (m_.HasNormals) NonFinite("non-finite-normal", CodeBadNormals, m_.Normals, "normal", "a component");
        ShortStrips();
        LinesAfterSections();
        Shapes();
        LineEnds(true);
        return Found();
    }

private:
    // Moves the kinds out and leaves emptied entries behind, so it has to be the last step of a
    // run.
    std::vector<TWarningKind> Found() {
        std::vector<TWarningKind> kinds;
        for (TWarningKind& k : kinds_)
            if (k.Count > 0) kinds.push_back(std::move(k));
        return kinds;
    }
    // Finds the kind by name or appends it with a count of 0. The reference points into a vector:
    // it is good only until another new kind is appended.
    TWarningKind& Kind(const std::string& name) {
        for (TWarningKind& k : kinds_)
            if (k.Name == name) return k;
        kinds_.push_back({name, {}, 0});
        return kinds_.back();
    }
    void Add(const std::string& kind, int64_t offset, const std::string& text) { Add(kind, {offset, text}); }
    void Add(const std::string& kind, TWarning w) {
        TWarningKind& k = Kind(kind);
        // The list of examples stops at the cap, but the count below goes on, so a report can give
        // the full number beside a few examples.
        if (k.First.size() < WarningsShownPerKind) k.First.push_back(std::move(w));
        ++k.Count;
    }
    std::string LineOf(int64_t offset) { return std::to_string(file_.PositionOf(offset).Line); }
    // A section that appears again is read over the earlier one, so the last visit is the one that
    // matches the model. Null when the section was not visited.
    const TSectionVisit* LastVisit(int32_t stage) const {
        const auto visits = load_.Log.VisitsOf(stage);
        return visits.empty() ? nullptr : visits.back();
    }
    // Where the elements' tokens stand, from the last visit of their section.
    std::vector<int64_t> Places(int32_t stage, const std::vector<TElementRef>& refs) {
        // One offset for each ref, in the same order, so callers may pair them by position. An
        // element whose place is not known keeps its slot with a negative offset.
        std::vector<int64_t> at;
        for (const TElementRef& r : refs) {
            int64_t a = -1;
            // A strip's tag is looked up as an element; its length and its indices are looked up
            // by their part number.
            if (stage != CodeBadStrips || r.Part == StripTagPart) a = load_.Places.Element(stage, r.Element);
            else a = load_.Places.StripIndex(r.Element, r.Part);
            if (a >= 0 && stage == CodeBadStrips && r.Part == StripTagPart) {
                at.push_back(a);
                continue;
            }
            if (a >= 0) a = file_.SkipBlanks(a);
            // Just the start of a vertex is recorded, so a coordinate is reached by stepping over
            // the tokens before it. For z (part 2) of "1.5 2.5 1e999" it passes two tokens and
            // lands 8 bytes on.
            for (int32_t j = 0; stage == CodeBadVertices && a >= 0 && j < r.Part; ++j)
                a = file_.SkipBlanks(a + static_cast<int64_t>(file_.TokenAt(a, 1 << 20).size()));
            at.push_back(a);
        }
        return at;
    }

    void MisspeltHeaders() {
        for (const TPassedLine& p : load_.Log.HeaderLike) {
            std::string text = "the line " + Quote(p.Text, p.Cut) + " looks like a section header but is none of \"" +
                               plomword::Vertices + "\", \"" + plomword::Normals + "\", \"" + plomword::Triangles +
                               "\", \"" + plomword::Strips + "\" (letter case aside); it was passed over";
            // Empty when no header is close enough to suggest; the line is then reported without a
            // suggestion or a repair.
            const std::string meant = MeantSectionHeader(p.Text);
            if (!meant.empty()) text += ": did you mean \"" + meant + "\"?";
            if (!p.Text.empty() && (plomrule::EndsToken(static_cast<unsigned char>(p.Text.back())) ||
                                    plomrule::EndsToken(static_cast<unsigned char>(p.Text.front()))))
                text += " (a header line has no blank before or after it)";
            TWarning w{p.Offset, text};
            // Text beside the header on its line may be numbers: it stays.
            const std::string after = TextBesideHeader(file_.LineAt(p.Offset, 1 << 20));
            if (!after.empty())
                w.Notes.push_back({-1, "text stands beside the header on its line (" + Quote(after) +
                                           "): a header line holds the header alone, and the text is not deleted "
                                           "mechanically; put it on a line of its own"});
            // The repair only when the header meant is read nowhere else and
            // no other line means it too.
            int32_t stage = 0;
            for (int32_t s = CodeBadVertices; s <= CodeBadStrips; ++s)
                if (SectionOf(s) == meant) stage = s;
            // This line counts itself, so 1 means no other kept line stands for the same header.
            // With two such lines neither gets a repair, since mending both would make the section
            // appear twice.
            int64_t meaning = 0;
            for (const TPassedLine& q : load_.Log.HeaderLike) meaning += MeantSectionHeader(q.Text) == meant;
            // The edit replaces the whole line, which is why there must be no text beside the
            // header: it would be deleted too.
            if (stage != 0 && meaning == 1 && load_.Log.VisitsOf(stage).empty() && after.empty())
                w.FixIts.push_back(
                    {p.Offset, p.Offset + static_cast<int64_t>(file_.LineAt(p.Offset, 1 << 20).size()), meant});
            Add("misspelt-header", std::move(w));
        }
        // Those beyond the ones kept are counted all the same.
        const int64_t unkept = load_.Log.HeaderLikeCount - static_cast<int64_t>(load_.Log.HeaderLike.size());
        if (unkept > 0) Kind("misspelt-header").Count += unkept;
    }

    // What stands beside a header on its line: the text before its "[" or
    // after its "]", else from its first number on (no header holds one);
    // empty for a line that is the header alone, blanks aside.
    static std::string TextBesideHeader(const std::string& line) {
        // Blanks at both ends are cut first. Then "abc [x]" gives "abc", "[x] 1 2" gives "1 2",
        // and with no brackets "word 3 4" gives "3 4".
        auto blank = [](char c) { return plomrule::EndsToken(static_cast<unsigned char>(c)); };
        size_t a = 0, b = line.size();
        while (a < b && blank(line[a])) ++a;
        while (b > a && blank(line[b - 1])) --b;
        const std::string t = line.substr(a, b - a);
        const size_t open = t.find('['), close = t.find(']');
        // Text before the bracket is returned at once, even if more follows the closing one; the
        // callers quote it or test whether it is empty.
        if (open != std::string::npos && open > 0) {
            size_t end = open;
            while (end > 0 && blank(t[end - 1])) --end;
            return t.substr(0, end);
        }
        if (close != std::string::npos && close + 1 < t.size()) {
            size_t from = close + 1;
            while (from < t.size() && blank(t[from])) ++from;
            return t.substr(from);
        }
        // Walks token by token to the first one the loader's own conversion takes as a number. Two
        // blanks in a row give an empty token, which the test end > at skips.
        for (size_t at = 0; at < t.size();) {
            size_t end = at;
            while (end < t.size() && !blank(t[end])) ++end;
            long double value;
            if (end > at && ConvertRealToken(t.data() + at, static_cast<int32_t>(end - at), value)) return t.substr(at);
            at = end + 1;
        }
        return "";
    }

    void HeaderGroups() {
        int64_t previousEnd = -1;  // a group that follows a passed-over one on its line is no news
        for (const THeaderGroup& g : load_.Log.Groups) {
            // Groups cut from one overlong line stand back to back. If a passed-over group starts
            // at 40 and is 10 bytes long, one at 50 follows it and is not reported again; it moves
            // the mark on to 60, so a third is skipped as well.
            const bool follows = g.Offset == previousEnd;
            // A real key resets the mark, so what comes after it is judged afresh.
            previousEnd = g.IsKey ? -1 : g.Offset + static_cast<int64_t>(g.Group.size());
            if (g.IsKey || g.Group.empty() || follows) continue;
            std::string text;
            std::vector<TFixIt> fixIts;
            if (g.Group[0] == '[') {
                text = "no empty line ends the header: " + Quote(g.Group) +
                       " was read as a header group, and the lines of its section are passed over";
                // An insertion, as both offsets are equal: the empty line goes in before the
                // section header and nothing is overwritten.
                fixIts.push_back({g.Offset, g.Offset, "\r\n"});
            } else {
                text = "the header group " + Quote(g.Group) +
                       " is no key (keys are \"name\", \"descript\", \"vertices\", \"triangles\", \"strips\" padded "
                       "with blanks to 10 bytes); it was passed over";
                if (g.Group.find('\t') != std::string::npos) text += "; a TAB stands in its key columns";
                const std::string meant = MeantHeaderKey(g.Group);
                // No suggestion is made when the closest key is the format key.
                if (!meant.empty() && meant != plomword::FormatKey) {
                    text += ": did you mean the key " + Quote(meant) +
                            "? a key is padded with blanks to exactly 10 bytes, then two separator bytes";
                    // The edit is optional: when KeyLineFix has none to offer, the warning goes
                    // out with its text alone.
                    if (const auto fix = KeyLineFix(file_, g.Offset, meant)) fixIts.push_back(*fix);
                }
            }
            Add("header-group-passed-over", {g.Offset, text, {}, fixIts});
        }
    }

    // The header's count after key replaced by count, when the key is there.
    std::optional<TFixIt> CountFix(const char* key, int64_t count) {
        // Stays empty when the header lacks the key, so callers can try something else or leave
        // the repair out.
        std::optional<TFixIt> fix;
        for (const THeaderGroup& g : load_.Log.Groups)
            if (g.IsKey && CompareNoCase(g.Group, key) == 0) {
                // The loop does not stop at the first match: if the key stands there twice, the
                // edit is for the last one.
                const int64_t at = file_.SkipBlanks(g.Offset + plomrule::ValueOffset);
                // Covers the digits of the value and no more, so the key, its padding and the line
                // end stay as they are.
                fix = TFixIt{at, at + static_cast<int64_t>(file_.TokenAt(at, plomrule::IntegerTokenSize).size()),
                             std::to_string(count)};
            }
        return fix;
    }

    // A count line for a header without key: inserted after the header's
    // last key line.
    std::optional<TFixIt> CountLineFix(const char* key, int64_t count) {
        // Gives nothing when the key is already there, when a passed-over group seems to mean it,
        // or when the header has no key line to insert after. Otherwise a second count line could
        // end up beside the first.
        const THeaderGroup* last = nullptr;
        for (const THeaderGroup& g : load_.Log.Groups) {
            // A key written wrongly has a repair of its own.
            if (g.IsKey ? CompareNoCase(g.Group, key) == 0 : MeantHeaderKey(g.Group) == key) return std::nullopt;
            if (g.IsKey) last = &g;
        }
        if (!last) return std::nullopt;
        const int64_t at = file_.NextLine(last->Offset);
        // The "= " fills the two separator bytes after the key. For a count of 12 the new line is
        // the key followed by "= 12".
        return TFixIt{at, at, std::string(key) + "= " + std::to_string(count) + "\r\n"};
    }

    // Of the lines passed over after a section's elements, how many at the
    // end are a writer's padding: one value repeated ("0 0 0", "-1 -1 -1").
    int64_t PaddingLines(const TLinesAfterSection& a) {
        // padding is the length of the run of padding lines that ends at the current line. For "5
        // 6 7", "0 0 0", "0 0 0" it goes 0, 1, 2 and the result is 2; for "0 0 0", "5 6 7" it goes
        // 1, 0, since data after the zeros shows they were not the tail.
        int64_t padding = 0, seen = 0;
        for (int64_t p = a.First.Offset; seen < a.Lines && p < file_.Size(); p = file_.NextLine(p)) {
            const int64_t first = file_.SkipBlanks(p);
            const int64_t tokens = file_.TokensBeforeLineEnd(p);
            // An empty line is not among the lines the log counted, and it does not break a run.
            if (tokens == 0) continue;
            ++seen;
            std::string t[3];
            int64_t at = first;
            for (std::string& token : t) {
                at = file_.SkipBlanks(at);
                token = file_.TokenAt(at, 64);
                at += static_cast<int64_t>(token.size());
            }
            int32_t value = 0;
            // The tokens are compared as text, so "0 0 00" is not taken for padding. The test for
            // exactly three tokens comes first because t is filled whatever the line holds.
            const bool repeated = tokens == 3 && t[0] == t[1] && t[1] == t[2] &&
                                  ConvertIntegerToken(t[0].data(), static_cast<int32_t>(t[0].size()), value);
            padding = repeated ? padding + 1 : 0;
        }
        // If the file ran out before all the counted lines were met, nothing is called padding.
        return seen == a.Lines ? padding : 0;
    }

    // The dimension a vertex section declared.
    int32_t Dimension(const TSectionVisit& visit) {
        // Read again from the file, from the value that stands after the tag on the header line.
        const std::string token =
            file_.TokenAt(file_.SkipBlanks(visit.Offset + plomrule::TagWidth), plomrule::IntegerTokenSize);
        int32_t dim = 3;
        if (!ConvertIntegerToken(token.data(), static_cast<int32_t>(token.size()), dim)) dim = 3;
        // An unreadable or impossible value becomes 3. The result is therefore 1, 2 or 3, and
        // callers can divide by it.
        return dim >= 1 && dim <= 3 ? dim : 3;
    }

    // Elements of a section that the file held: none without a visit, fewer
    // when the file ended inside its last visit.
    int64_t ElementsRead(int32_t stage, int64_t count) {
        const TSectionVisit* v = LastVisit(stage);
        // Without a section the model's elements are just the zeros it was set up with, so none
        // count as read.
        if (!v) return 0;
        // EndReads is the number of values that were still to come when the file ended; 0 means
        // the last element was whole. Strips are returned at their full count.
        if (!v->Ended || v->EndReads == 0 || stage == CodeBadStrips) return count;
        const int64_t per = stage == CodeBadVertices ? Dimension(*v) : 3;
        // Rounded up, because an element cut in two does not count as read. With 10 triangles and
        // 4 numbers missing, (4 + 2) / 3 = 2 are lost and 8 remain.
        return count - (v->EndReads + per - 1) / per;
    }

    void Sections() {
        // These tables are indexed by the stage's distance from CodeBadVertices, so they must keep
        // the order vertices, normals, triangles, strips.
        const int32_t counts[] = {m_.VertexCount, m_.VertexCount, m_.TriangleCount, m_.StripCount};
        // Normals have no count of their own, they share that of the vertices. The null key also
        // keeps a file without normals from being reported as missing a section.
        const char* const keys[] = {plomword::VertexCountKey, nullptr, plomword::TriangleCountKey, plomword::StripCountKey};
        const char* const plural[] = {"vertices", "normals", "triangles", "strips"};
        const char* const zero[] = {"they stay at (0, 0, 0)", "", "they stay 0 0 0", "they stay empty"};
        for (int32_t stage = CodeBadVertices; stage <= CodeBadStrips; ++stage) {
            const int s = stage - CodeBadVertices;
            const auto visits = load_.Log.VisitsOf(stage);
            // Starts at the second visit: each repeat gets its own warning and points back to the
            // first.
            for (size_t i = 1; i < visits.size(); ++i)
                Add("section-twice", visits[i]->LineOffset,
                    "the section \"" + SectionOf(stage) + "\" appears again (first at line " +
                        std::to_string(file_.PositionOf(visits[0]->LineOffset).Line) +
                        "); it reads its elements again over the first");
            if (visits.empty() && keys[s] && counts[s] > 0) {
                // Used when no header group matches the key: the warning then has no place in the
                // file.
                int64_t at = -1;
                for (const THeaderGroup& g : load_.Log.Groups)
                    if (g.IsKey && g.Group == keys[s]) at = g.Offset;
                Add("section-missing", at,
                    "the header declares " + Grouped(counts[s]) + " " + plural[s] + " but the file has no \"" +
                        SectionOf(stage) + "\" section: " + zero[s]);
            }
            // Goes through all visits, not just the last, so an ending is reported for whichever
            // reading it cut short.
            for (const TSectionVisit* v : visits) {
                if (!v->Ended || v->EndReads == 0) continue;
                std::string text = "the file ends inside \"" + SectionOf(stage) + "\": ";
                if (stage == CodeBadStrips) {
                    const TStrip& last = m_.Strips[m_.StripCount - 1];
                    text += "strip " + std::to_string(m_.StripCount) + " of " + std::to_string(m_.StripCount) + " has " +
                            Grouped(last.Len - v->EndReads) + " of " + Grouped(last.Len) +
                            " indices; the rest read as 0";
                } else {
                    const int64_t per = stage == CodeBadVertices ? Dimension(*v) : 3;
                    // The same rounding up as in ElementsRead: with 100 triangles and 6 numbers
                    // missing, 2 are lost and the text says 98 of 100.
                    const int64_t missing = (v->EndReads + per - 1) / per;
                    text += Grouped(counts[s] - missing) + " of " + Grouped(counts[s]) + " " + plural[s] +
                            " read; the rest read as " + (per == 1 ? "0" : per == 2 ? "0 0" : "0 0 0");
                    // The count of what the file holds, where no other section
                    // shares it and no element was cut in two.
                    const bool shared = stage != CodeBadTriangles && !load_.Log.VisitsOf(CodeBadNormals).empty();
                    // Lowering the vertex count would also change how many normals are read, so it
                    // is offered only when no normals section was visited. A remainder means the
                    // last element is partly there, and a smaller count would throw its numbers
                    // away.
                    if (stage != CodeBadNormals && !shared && v->EndReads % per == 0) {
                        TWarning w{v->EndOffset, text};
                        if (const auto fix = CountFix(keys[s], counts[s] - missing)) w.FixIts.push_back(*fix);
                        Add("file-ends-inside-section", std::move(w));
                        // The warning has been added with its repair; going on would add it a
                        // second time.
                        continue;
                    }
                }
                Add("file-ends-inside-section", v->EndOffset, text);
            }
        }
    }

    void Indices() {
        // Triangles the file ended before reaching are 0 0 0 in the model. Leaving them out keeps
        // them from counting as uses of index 0 here and as degenerate triangles later.
        trianglesRead_ = static_cast<int32_t>(ElementsRead(CodeBadTriangles, m_.TriangleCount));
        const int32_t base = indexBase_;
        // Held in 64 bits so that adding the base cannot overflow. With 8 vertices the range is 0
        // to 7 for base 0 and 1 to 8 for base 1.
        const int64_t low = base, high = int64_t(m_.VertexCount) - 1 + base;
        const TIndexSummary all = SummariseIndices(m_, trianglesRead_);
        // Independent of the base passed in. With 8 vertices, indices that all lie from 1 to 8 are
        // reported as counting from 1; a single 0 anywhere rules it out.
        if (all.Any && !all.Zero && all.Smallest >= 1 && all.Largest <= m_.VertexCount) FromOne();
        if (!all.Any || (all.Smallest >= low && all.Largest <= high)) return;  // the common model, in one quick walk
        // The slow walk, reached when the summary shows an index out of range. It counts all of
        // them but remembers just the first, triangles before strips.
        int64_t outside = 0;
        int32_t firstStage = 0, element = -1, part = -1, value = 0;
        for (int32_t i = 0; i < trianglesRead_; ++i)
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t v = m_.Triangles[i].V[k];
                if (v < low || v > high) {
                    if (outside++ == 0) firstStage = CodeBadTriangles, element = i, part = k, value = v;
                }
            }
        for (int32_t i = 0; i < m_.Strips.Length(); ++i)
            for (int32_t k = 0; k < m_.Strips[i].Indices.Length(); ++k) {
                const int32_t v = m_.Strips[i].Indices[k];
                if (v < low || v > high) {
                    if (outside++ == 0) firstStage = CodeBadStrips, element = i, part = k, value = v;
                }
            }
        if (outside == 0) return;
        std::string first;
        int64_t at = -1;
        if (firstStage == CodeBadTriangles) {
            first = "triangle " + ElementNumberText(element) + " has " + std::to_string(value);
            // Points at the start of the triangle, since no place is recorded for its single
            // indices; a strip index has its own place below.
            at = Places(CodeBadTriangles, {{element, 0}})[0];
        } else {
            first = "index " + ElementNumberText(part) + " of strip " + ElementNumberText(element) + " is " +
                    std::to_string(value);
            at = Places(CodeBadStrips, {{element, part}})[0];
        }
        const TElementRef ref = firstStage == CodeBadTriangles ? TElementRef{element, 0} : TElementRef{element, part};
        TWarning w{at, ""};
        w.Element = ElementOf(firstStage, ref);
        w.Text =
            Grouped(outside) + (outside == 1 ? " index lies" : " indices lie") + " outside the " +
                Grouped(m_.VertexCount) + " vertices for index base " + std::to_string(base) + " (the base the file " +
                "appears to use: " + std::to_string(low) + " to " + std::to_string(high) + "); the first: " + first;
        // A single warning stands for all the indices outside; their number is in the text, not in
        // the count of the kind.
        Add("index-outside-vertices", std::move(w));
    }

    // No index is 0 and every one names a vertex when counted from 1.
    void FromOne() {
        int32_t stage = CodeBadTriangles;
        TElementRef first{0, 0};
        // With no triangles read, the first index is in the first strip that is not empty. The
        // caller has made sure that some index exists.
        if (trianglesRead_ == 0) {
            stage = CodeBadStrips;
            while (first.Element < m_.Strips.Length() && m_.Strips[first.Element].Indices.Length() == 0) ++first.Element;
        }
        TWarning w{Places(stage, {first})[0],
                   "the indices appear to count from 1; `plom fix --index-base-from 1` renumbers them"};
        w.Element = ElementOf(stage, first);
        Add("indices-from-1", std::move(w));
    }

    // Works on the triangles the file held. Examples are gathered up to the cap while count runs
    // on, and AddPlaced joins the two.
    void DegenerateTriangles() {
        std::vector<TElementRef> refs;
        std::vector<std::string> texts;
        int64_t count = 0;
        for (int32_t i = 0; i < trianglesRead_; ++i) {
            const int32_t* v = m_.Triangles[i].V;
            // All three pairs are compared, so "4 4 7", "4 7 7" and "4 7 4" are each caught.
            if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) continue;
            // Texts and refs stop together, so they stay the same length and can be paired by
            // position; the increment happens whether or not an example is kept.
            if (count++ < static_cast<int64_t>(WarningsShownPerKind)) {
                refs.push_back({i, 0});
                texts.push_back("triangle " + ElementNumberText(i) + " is degenerate: " + std::to_string(v[0]) +
                                " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " repeats a vertex");
            }
        }
        AddPlaced("degenerate-triangle", CodeBadTriangles, refs, texts, count);
    }

    // Serves both coordinates and normals. It counts elements, not numbers: a vertex with x and z
    // both infinite is one warning, and it names x.
    void NonFinite(const char* kind, int32_t stage, const AVertex& a, const char* what, const char* part) {
        std::vector<TElementRef> refs;
        std::vector<std::string> texts;
        int64_t count = 0;
        for (int32_t i = 0; i < a.Length(); ++i) {
            const double c[3] = {a[i].X, a[i].Y, a[i].Z};
            for (int32_t j = 0; j < 3; ++j) {
                if (std::isfinite(c[j])) continue;
                if (count++ < static_cast<int64_t>(WarningsShownPerKind)) {
                    // Only vertices are placed by coordinate. A normal is pointed at as a whole,
                    // so its part stays 0.
                    refs.push_back({i, stage == CodeBadVertices ? j : 0});
                    texts.push_back(std::string(what) + " " + ElementNumberText(i) + " has " + part + " that is " +
                                    (std::isnan(c[j]) ? "not a number" : "infinite") +
                                    " (the number is beyond a Double)");
                }
                // The first bad component settles the element; without this it would be counted up
                // to three times.
                break;
            }
        }
        AddPlaced(kind, stage, refs, texts, count);
    }

    // Takes lengths 0, 1 and 2, as a strip makes its first triangle at the third index. The ref
    // asks for the length value, so the warning points there and not at the indices.
    void ShortStrips() {
        std::vector<TElementRef> refs;
        std::vector<std::string> texts;
        int64_t count = 0;
        for (int32_t i = 0; i < m_.Strips.Length(); ++i) {
            const int32_t len = m_.Strips[i].Len;
            if (len >= 3) continue;
            if (count++ < static_cast<int64_t>(WarningsShownPerKind)) {
                refs.push_back({i, StripLengthPart});
                texts.push_back("strip " + ElementNumberText(i) + " has " + std::to_string(len) +
                                (len == 1 ? " index" : " indices") + "; a strip needs at least 3");
            }
        }
        AddPlaced("short-strip", CodeBadStrips, refs, texts, count);
    }

    // Lines with text after a section read its count: the count was written
    // before the last elements were added, or an element spans two lines.
    // Every vertex read, and the first line after them, holds the section's
    // dimension of numbers on its line.
    bool OnePerLine(const TLinesAfterSection& a) {
        // Decides whether lines after the vertices may be counted as vertices. Without a visit
        // there is no dimension to compare with, so the answer is no.
        const TSectionVisit* visit = LastVisit(CodeBadVertices);
        if (!visit) return false;
        const int64_t dim = Dimension(*visit);
        // Checked first because it looks at a single line, while the walk below goes through all
        // the vertices.
        if (file_.TokensBeforeLineEnd(a.First.Offset) != dim) return false;
        bool each = true;
        load_.Places.Of(CodeBadVertices).ForEach([&](size_t, int64_t begin) {
            // Once one vertex has failed, the && keeps the file from being read for the rest. A
            // line "0 0 0 1 1 1" under dimension 3 holds 6 numbers and fails.
            each = each && file_.TokensBeforeLineEnd(file_.SkipBlanks(begin)) == dim;
        });
        return each;
    }

    void LinesAfterSections() {
        const int32_t counts[] = {m_.VertexCount, m_.VertexCount, m_.TriangleCount, m_.StripCount};
        const char* const plural[] = {"vertices", "normals", "triangles", "strips"};
        for (const TLinesAfterSection& a : load_.Log.AfterSections) {
            const int s = a.Stage - CodeBadVertices;
            TWarning w{a.First.Offset, "\"" + SectionOf(a.Stage) + "\" holds more than the header's count of " +
                                           plural[s] + " (" + std::to_string(counts[s]) + "): " + Grouped(a.Lines) +
                                           (a.Lines == 1 ? " line" : " lines") + " after them passed over, the "
                                           "first " + Quote(a.First.Text, a.First.Cut) + "; their data is lost"};
            if (a.Stage == CodeBadTriangles) {
                // A writer's padding rows after the last triangle are left
                // out: as triangles they would be degenerate or name no vertex.
                const int64_t padding = PaddingLines(a), read = a.Lines - padding;
                // With a count of 10 and 4 lines over, 2 of them padding, read is 2 and the new
                // count is 12. If everything left over is padding, read is 0 and no new count is
                // offered.
                const int64_t count = int64_t(counts[s]) + read;
                if (read > 0) {
                    w.Notes.push_back({-1, "a triangle line holds 3 indices and the count in the header says how "
                                           "many lines are read: with the count " + std::to_string(count) + " " +
                                               (padding > 0 ? "the lines before the padding" : "these lines") +
                                               " are read"});
                    // Changes the count where the header has one; where the key is absent, a whole
                    // count line is offered instead.
                    if (const auto fix = CountFix(plomword::TriangleCountKey, count)) w.FixIts = {*fix};
                    else if (const auto line = CountLineFix(plomword::TriangleCountKey, count)) w.FixIts = {*line};
                }
                if (padding > 0)
                    w.Notes.push_back({-1, Grouped(padding) + (padding == 1 ? " line after the section looks"
                                                                            : " lines after the section look") +
                                               " like padding; left out"});
            } else {
                w.Notes.push_back({-1, "the header's count says how many elements are read; the rest of the "
                                       "section is passed over line by line"});
                // Vertices one per line, and as many normals after theirs
                // (or none): the vertex count of the lines present.
                int64_t normalsAfter = 0;
                // The lines left over after the normals, to be compared with those left over after
                // the vertices.
                for (const TLinesAfterSection& n : load_.Log.AfterSections)
                    if (n.Stage == CodeBadNormals) normalsAfter = n.Lines;
                const bool normals = !load_.Log.VisitsOf(CodeBadNormals).empty();
                // One count governs both sections, so raising it works only if the normals have
                // just as many lines over, or there are none. OnePerLine makes lines and vertices
                // the same number: 100 vertices and 4 lines over give 104.
                if (a.Stage == CodeBadVertices && (!normals || normalsAfter == a.Lines) && OnePerLine(a))
                    if (const auto fix = CountFix(plomword::VertexCountKey, int64_t(counts[s]) + a.Lines))
                        w.FixIts = {*fix};
            }
            Add("lines-after-section", std::move(w));
        }
    }

    // Elements whose numbers do not fill their line: the reading rules take
    // numbers across line ends and pass over the rest of a line, so a quad,
    // x y z under dim=2 or a line short of a number shifts the data silently.
    void Shapes() {
        const char* const singular[] = {"vertex", "normal", "triangle", "strip index"};
        for (int32_t stage = CodeBadVertices; stage <= CodeBadStrips; ++stage) {
            const TSectionVisit* visit = LastVisit(stage);
            // A section the file ended inside already has its own warning in Sections, and its
            // last line is short for that reason.
            if (!visit || !visit->Ended || visit->EndReads > 0) continue;
            const int s = stage - CodeBadVertices;
            const int32_t per = stage == CodeBadVertices ? Dimension(*visit) : stage == CodeBadStrips ? 1 : 3;
            int64_t more = 0, fewer = 0, firstMore = -1, firstFewer = -1;  // offsets
            std::vector<int64_t> moreStarts;  // the first token of each element with more
            // An element that begins its line against the numbers on that line.
            // Vertices are read across line ends: their line is doubtful only
            // when its numbers are no whole number of vertices.
            auto see = [&](int64_t begin) {
                const int64_t first = file_.SkipBlanks(begin);
                // Judging only the element that begins a line means each line is looked at once,
                // however many elements it holds.
                if (file_.TextBefore(first)) return;  // another element began its line
                const int64_t n = file_.TokensBeforeLineEnd(first);
                // Under dimension 3 a line of 6 numbers is two whole vertices and passes, while
                // one of 4 or 2 is doubtful. For the other sections the number must match exactly,
                // because what is left on the line is passed over.
                if (stage == CodeBadVertices ? n % per == 0 : n == per) return;
                if (n > per) {
                    if (more++ == 0) firstMore = first;
                    // Kept for every such line, not just the first, since a repair has to touch
                    // them all.
                    moreStarts.push_back(first);
                } else if (fewer++ == 0) {
                    firstFewer = first;
                }
            };
            if (stage == CodeBadStrips) {
                // The load vouched for the rest.
                for (const int64_t begin : load_.Places.DoubtfulIndices) see(begin);
            } else if (!AloneOnLines(stage, *visit)) {
                // The walk reads the file again for each element, so it is done only when
                // AloneOnLines cannot rule out trouble cheaply.
                load_.Places.Of(stage).ForEach([&](size_t, int64_t begin) { see(begin); });
            }
            const std::string section = "\"" + SectionOf(stage) + "\"";
            const std::string numbers = per == 1 ? "1 number" : std::to_string(per) + " numbers";
            const std::string of = stage == CodeBadVertices ? "of a vertex under \"dim=" + std::to_string(per) + "\""
                                   : stage == CodeBadStrips ? "of a strip index"
                                                            : std::string("of a ") + singular[s];
            if (more > 0) {
                const int64_t first = firstMore;
                TWarning w{first, Grouped(more) + (more == 1 ? " line" : " lines") + " of " + section +
                                      (more == 1 ? " holds" : " hold") + " more than the " + numbers + " " + of + ", the first " +
                                      Quote(file_.LineAt(file_.LineStart(first), plomrule::QuotedLineCap)) + "; " +
                                      (stage == CodeBadVertices ? "the vertices after it shift"
                                                                : "the numbers past them are passed over")};
                // Adds its notes and edits to w, so it must come before w is moved into the list.
                MoreNumbersAdvice(stage, per, *visit, moreStarts, more, w);
                Add("more-numbers-than-element", std::move(w));
            }
            if (fewer > 0) {
                const int64_t first = firstFewer;
                TWarning w{first, Grouped(fewer) + (fewer == 1 ? " line" : " lines") + " of " + section +
                                      (fewer == 1 ? " holds" : " hold") + " fewer than the " + numbers + " " + of + ", the first " +
                                      Quote(file_.LineAt(file_.LineStart(first), plomrule::QuotedLineCap)) + "; the " + singular[s] +
                                      " runs on into the next line and takes its numbers"};
                Add("fewer-numbers-than-element", std::move(w));
            }
        }
    }

    // True when every element of the section's last reading stood alone on
    // its line. The load saw each element's numbers followed by blanks and
    // the CR of their line; and the section holds no more CRs than those
    // (vertices, read across line ends, end before the last one), so none
    // stands among an element's numbers or between elements.
    bool AloneOnLines(int32_t stage, const TSectionVisit& visit) {
        const TLineShape& shape = load_.Places.Shapes[stage - CodeBadVertices];
        const TPlaceList& begins = load_.Places.Of(stage);
        // False does not mean a fault was found: the caller then looks at the elements one by one.
        // That is the answer here when the recorded places are incomplete, when text followed an
        // element, or when there are none.
        if (load_.Places.Stopped || shape.TextAfter || begins.empty()) return false;
        // Ends that the load could not see past are looked up in the file now.
        for (const int64_t end : shape.Unseen)
            if (!file_.LineEndsAt(end)) return false;
        // Five triangles must have exactly 5 CRs up to the end of the section, five vertices 4.
        // One more means a line break inside an element or an extra line; one fewer means two
        // elements share a line.
        const int64_t lines = static_cast<int64_t>(begins.size()) - (stage == CodeBadVertices ? 1 : 0);
        return file_.CrsBetween(begins.front(), visit.EndOffset) == lines;
    }

    // A quad line, or vertex lines of another dimension than declared: the
    // mechanical repair when every such line is one.
    void MoreNumbersAdvice(int32_t stage, int32_t per, const TSectionVisit& visit,
                           const std::vector<int64_t>& starts, int64_t more, TWarning& w) {
        if (stage == CodeBadTriangles) {
            // The repair is all or nothing: a single line with 5 numbers among the quads, and no
            // advice is given for any of them.
            bool quads = static_cast<int64_t>(starts.size()) == more;
            for (const int64_t at : starts) quads = quads && file_.TokensBeforeLineEnd(at) == 4;
            if (!quads) return;
            w.Notes.push_back({-1, "a line of 4 indices is a quad, read as its first 3: split it into the triangles "
                                   "a b c and a c d, and raise the header's count by one for each"});
            for (const int64_t at : starts) {
                std::string t[4];
                int64_t p = at;
                for (std::string& token : t) {
                    p = file_.SkipBlanks(p);
                    token = file_.TokenAt(p, plomrule::RealTokenSize);
                    p += static_cast<int64_t>(token.size());
                }
                // "1 2 3 4" becomes "1 2 3" and "1 3 4" on two lines. The edit ends after the
                // fourth token, so the rest of the line and its end stay and close the second
                // triangle.
                w.FixIts.push_back({at, p, t[0] + " " + t[1] + " " + t[2] + "\r\n" + t[0] + " " + t[2] + " " + t[3]});
            }
            // Each quad adds one triangle, so 10 triangles with 2 quads among them become 12. The
            // count goes to the front of the list because the header stands before the section.
            if (const auto fix = CountFix(plomword::TriangleCountKey, int64_t(m_.TriangleCount) + more))
                w.FixIts.insert(w.FixIts.begin(), *fix);
        } else if (stage == CodeBadVertices) {
            // Every line of the section holds the same count of numbers.
            int64_t lineNumbers = -1;
            bool same = true;
            for (int64_t p = file_.SkipBlanks(load_.Places.Of(stage).front()); same && p < visit.EndOffset;) {
                const int64_t n = file_.TokensBeforeLineEnd(p);
                // Empty lines hold 0 numbers and neither set nor break the match.
                same = n == 0 || lineNumbers < 0 || n == lineNumbers;
                if (n > 0) lineNumbers = n;
                p = file_.SkipBlanks(file_.NextLine(p));
            }
            // Only a number that can be a dimension and differs from the declared one is of use.
            // Under dimension 2 with 3 numbers on every line, the advice is to declare 3.
            if (!same || lineNumbers < 1 || lineNumbers > 3 || lineNumbers == per) return;
            w.Notes.push_back({-1, "every line of the section holds " + std::to_string(lineNumbers) +
                                       " numbers: the dimension is " + std::to_string(lineNumbers)});
            // The value after the tag, found the same way as in Dimension; the edit replaces that
            // token alone.
            const int64_t at = file_.SkipBlanks(visit.Offset + plomrule::TagWidth);
            w.FixIts.push_back({at, at + static_cast<int64_t>(file_.TokenAt(at, plomrule::IntegerTokenSize).size()),
                                std::to_string(lineNumbers)});
        }
    }

    // Line ends the module does not read as the writer meant.
    void LineEnds(bool loneLf) {
        const TLineEnds ends = file_.LineEnds();
        // The caller turns this check off when lone LFs are already explained elsewhere; the two
        // checks below run either way.
        if (loneLf && !ends.LoneLf.empty()) {
            const int64_t n = static_cast<int64_t>(ends.LoneLf.size());
            TWarning w{ends.LoneLf[0], Grouped(n) + (n == 1 ? " LF stands" : " LFs stand") +
                                           " without a CR before it, the first on line " + LineOf(ends.LoneLf[0]) +
                                           ": a PLOM line ends in CR (CR LF), so the text on both sides reads as "
                                           "one line"};
            w.Notes.push_back({-1, "a line appended by a tool that ends lines in LF alone; CR LF everywhere "
                                   "mends it"});
            // Puts a CR in front of each LF and deletes nothing.
            for (const int64_t at : ends.LoneLf) w.FixIts.push_back({at, at, "\r"});
            Add("lf-line-end", std::move(w));
        }
        if (!ends.CrCrLf.empty()) {
            const int64_t n = static_cast<int64_t>(ends.CrCrLf.size());
            TWarning w{ends.CrCrLf[0], Grouped(n) + (n == 1 ? " line ends" : " lines end") +
                                           " in CR CR LF, the first line " + LineOf(ends.CrCrLf[0]) +
                                           ": each reads as a line and an empty line"};
            w.Notes.push_back({-1, "\"\\r\\n\" written through a text-mode stream on Windows gives CR CR LF; "
                                   "write in binary mode, or write \"\\n\" in text mode"});
            // Takes out one byte at each place, so that CR CR LF becomes CR LF.
            for (const int64_t at : ends.CrCrLf) w.FixIts.push_back({at, at + 1, ""});
            Add("cr-cr-lf-line-end", std::move(w));
        }
        // Needs both kinds to be present: a file that ends all its lines in CR alone is not mixed.
        // No edit is offered, just the first line of each kind.
        if (ends.CrLf > 0 && ends.CrAlone > 0) {
            TWarning w{ends.FirstCrAlone, "the lines end in CR LF (" + Grouped(ends.CrLf) + ", the first line " +
                                              LineOf(ends.FirstCrLf) + ") and in CR alone (" +
                                              Grouped(ends.CrAlone) + ", the first line " +
                                              LineOf(ends.FirstCrAlone) + "): the file was put together from "
                                              "pieces written by different tools"};
            Add("mixed-line-ends", std::move(w));
        }
    }

    // Takes the examples a check has gathered, with refs and texts in step, and the total it
    // counted. The cap is the caller's task, as nothing here limits the examples.
    void AddPlaced(const std::string& kind, int32_t stage, const std::vector<TElementRef>& refs,
                   const std::vector<std::string>& texts, int64_t count) {
        // Returns before Kind is called, so a check that found nothing leaves no empty kind
        // behind.
        if (count == 0) return;
        const std::vector<int64_t> at = Places(stage, refs);
        TWarningKind& k = Kind(kind);
        for (size_t i = 0; i < texts.size(); ++i)
            k.First.push_back({at[i], texts[i], {}, {}, ElementOf(stage, refs[i])});
        // With 500 degenerate triangles the count rises by 500, though no more than
        // WarningsShownPerKind examples were added.
        k.Count += count;
    }

    // The element a ref names, numbered from 1.
    static TElementPlace ElementOf(int32_t stage, const TElementRef& r) {
        static const char* const Axis[] = {"x", "y", "z"};
        // The field starts out empty and stays so for triangles and normals, which are named as a
        // whole.
        TElementPlace e{SectionOf(stage), ElementNumber(r.Element), ""};
        // The length part is tested before the sign, so it is never taken for an index; the
        // strip's tag is left without a field.
        if (stage == CodeBadStrips)
            e.Field = r.Part == StripLengthPart ? plomword::LengthTag
                      : r.Part >= 0             ? "index " + ElementNumberText(r.Part)
                                                : "";
        else if (stage == CodeBadVertices && r.Part >= 0 && r.Part < 3)
            e.Field = Axis[r.Part];
        return e;
    }

    const TCheckedLoad& load_;
    const TTriStrips& m_;
    TFileBytes& file_;
    std::vector<TWarningKind> kinds_;
    int32_t indexBase_;
    // Set by Indices; until then it is 0, and a check that reads it would see no triangles.
    int32_t trianglesRead_ = 0;
};

}  // namespace

// Builds a new collector for each call, so nothing carries over from one file to the next.
std::vector<TWarningKind> CollectWarnings(const TCheckedLoad& load, const TTriStrips& model, int32_t indexBase,
                                          TFileBytes& file) {
    return TCollector(load, model, indexBase, file).Run();
}

std::vector<TWarningKind> CollectLineEndWarnings(const TCheckedLoad& load, const TTriStrips& model, TFileBytes& file) {
    // The index base of 0 is a filler, as the line-end check does not read it.
    return TCollector(load, model, 0, file).RunLineEnds();
}

}  // namespace plomtool
