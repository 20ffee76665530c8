/*
 * Turns a failed load, or the warnings of one that was checked, into compiler-style lines on the
 * given stream. Both printers carry byte offsets up to the moment of printing, when Place asks the
 * file's bytes for the line and column.
 */
#include "tools/plom/Report.h"

#include "tools/plom/FailureWords.h"
#include "tools/plom/QuotedText.h"

namespace plomtool {

std::string Place(const std::string& path, TFileBytes& file, int64_t offset) {
    // Only a negative offset means no position; 0 is a real one and gets a line and column like
    // the rest.
    if (offset < 0) return path;
    const TTextPosition at = file.PositionOf(offset);
    return path + ":" + std::to_string(at.Line) + ":" + std::to_string(at.Column);
}

void PrintFailure(const TCheckedLoad& load, const TTriStrips& model, TFileBytes& file, std::FILE* out) {
    const TFailureWords w = DescribeFailure(load, model, file);
    // A file that could not be opened has no line: it is named at its start.
    const std::string where = Place(load.Path, file, w.Offset < 0 ? 0 : w.Offset);
    std::fprintf(out, "%s: error: %s (code %d): %s, found %s\n", where.c_str(), MessageOnOneLine(load.Result).c_str(),
                 load.Result, w.Expected.c_str(), w.Found.c_str());
    for (const TNote& n : w.Notes) {
        // A note without an offset borrows the error's own position.
        const std::string at = n.Offset < 0 ? where : Place(load.Path, file, n.Offset);
        std::fprintf(out, "%s: note: %s\n", at.c_str(), n.Text.c_str());
    }
}

void PrintWarnings(const TCheckedLoad& load, const std::vector<TWarningKind>& kinds, TFileBytes& file,
                   std::FILE* out) {
    for (const TWarningKind& k : kinds) {
        for (const TWarning& w : k.First)
            std::fprintf(out, "%s: warning: %s [%s]\n", Place(load.Path, file, w.Offset).c_str(), w.Text.c_str(),
                         k.Name.c_str());
        // First may hold fewer warnings than Count says there were: with 12 counted and 10 kept,
        // the note tells of 2 more warnings, with 11 of 1 more warning.
        const int64_t more = k.Count - static_cast<int64_t>(k.First.size());
        if (more > 0)
            std::fprintf(out, "%s: note: %s more warning%s of this kind [%s]\n", load.Path.c_str(),
                         Grouped(more).c_str(), more == 1 ? "" : "s", k.Name.c_str());
    }
}

}  // namespace plomtool
