/*
 * Finds the byte offsets of chosen elements by reading one section again from its start. The file
 * is skipped line by line up to the section, then the branch for the stage repeats the order of
 * reads for that kind of element. Before each token, mark compares the current element and part
 * with the next waiting ref and stores the reader's position on a match. This is a single forward
 * pass, so refs must be in file order; those not reached keep -1.
 */
#include "tools/plom/ElementLocator.h"

#include "loader/LineReader.h"
#include "loader/PLOM_parser.h"

namespace plomtool {

namespace {

// True for refs at or before the given spot, equality included. The negative StripTag (-2) and
// StripLength (-1) sort before index 0, which is the order in which a strip's parts stand in the
// file.
bool Before(const TElementRef& a, int32_t element, int32_t part) {
    return a.Element < element || (a.Element == element && a.Part <= part);
}

}  // namespace

std::vector<int64_t> LocateElements(const std::string& path, int32_t stage, int64_t sectionOffset,
                                    const std::vector<TElementRef>& refs) {
    std::vector<int64_t> offsets(refs.size(), -1);
    if (refs.empty()) return offsets;
    TLineReader reader;
    reader.Open(path);
    if (reader.PendingCode() != 0) return offsets;
    while (reader.Position() < sectionOffset && !reader.AtEnd()) reader.SkipLine();
    // The offset must be the start of a line; if skipping overshoots it or the file ends before
    // it, nothing is located.
    if (reader.Position() != sectionOffset) return offsets;

    size_t next = 0;
    // Marks every ref at (element, part) with the reader's position.
    auto mark = [&](int32_t element, int32_t part) {
        // A ref already passed is dropped with its -1, so it cannot block the ones after it; equal
        // refs all get the same position. The result is false once no ref is left, which ends the
        // reading early.
        while (next < refs.size() && Before(refs[next], element, part)) {
            if (refs[next].Element == element && refs[next].Part == part) offsets[next] = reader.Position();
            ++next;
        }
        return next < refs.size();
    };
    const int32_t last = refs.back().Element;
    char field[10];
    if (stage == CodeBadVertices) {
        reader.ReadField(field, 4);
        const int32_t dim = reader.ReadInteger();
        reader.SkipLine();
        if (dim < 1 || dim > 3) return offsets;
        for (int32_t i = 0; i <= last; ++i)
            for (int32_t j = 0; j < dim; ++j) {
                if (!mark(i, j)) return offsets;
                // No line is skipped between vertices, so coordinates may run on over line ends,
                // unlike the other sections, where each element starts on a new line.
                reader.ReadReal();
            }
    } else if (stage == CodeBadNormals || stage == CodeBadTriangles) {
        for (int32_t i = 0; i <= last; ++i) {
            if (!mark(i, 0)) return offsets;
            for (int c = 0; c < 3; ++c) stage == CodeBadNormals ? (void)reader.ReadReal() : (void)reader.ReadInteger();
            reader.SkipLine();
        }
    } else if (stage == CodeBadStrips) {
        for (int32_t i = 0; i <= last; ++i) {
            if (!mark(i, StripTag)) return offsets;
            std::string_view tag = reader.ReadField(field, 4);
            // The colour line is optional: when present it is read past, and the next line must
            // then bring the length tag.
            if (CompareNoCase(tag, "col=") == 0) {
                for (int c = 0; c < 3; ++c) reader.ReadReal();
                reader.SkipLine();
                tag = reader.ReadField(field, 4);
            }
            if (CompareNoCase(tag, "len=") != 0) return offsets;
            if (!mark(i, StripLength)) return offsets;
            const int32_t len = reader.ReadInteger();
            reader.SkipLine();
            for (int32_t k = 0; k < len; ++k) {
                if (!mark(i, k)) return offsets;
                reader.ReadInteger();
                reader.SkipLine();
            }
            if (reader.PendingCode() != 0) return offsets;
        }
    }
    return offsets;
}

}  // namespace plomtool
