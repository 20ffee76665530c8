#include "tools/plom/fix/IndexRenumber.h"

#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "loader/RealConversion.h"
#include "tools/plom/check/FileBytes.h"
#include "tools/plom/check/QuotedText.h"

namespace plomtool {
namespace {

constexpr int64_t TokenLimit = plomrule::RealTokenSize;

class TRenumberer {
public:
    explicit TRenumberer(const TCheckedFile& f) : f_(f), bytes_(f.Load.Bytes()) {}

    TRenumbering Run() {
        const TTriStrips& m = *f_.Model;
        const TElementPlaces& places = f_.Load.Places;
        if (OnlyVisit(CodeBadTriangles, plomword::Triangles)) {
            // Each triangle's three tokens follow its start, as the loader
            // reads them.
            for (int32_t t = 0; t < m.TriangleCount && r_.Refusal.empty(); ++t) {
                int64_t at = places.Element(CodeBadTriangles, t);
                for (int k = 0; k < 3 && at >= 0 && r_.Refusal.empty(); ++k) at = Renumber(at);
            }
        }
        if (OnlyVisit(CodeBadStrips, plomword::Strips))
            for (int32_t s = 0; s < m.StripCount && r_.Refusal.empty(); ++s)
                for (int32_t k = 0; k < m.Strips[s].Len && r_.Refusal.empty(); ++k)
                    if (const int64_t at = places.StripIndex(s, k); at >= 0) Renumber(at);
        if (!r_.Refusal.empty()) r_.FixIts.clear();
        if (!r_.FixIts.empty()) r_.FirstOffset = r_.FixIts.front().Begin;
        return r_;
    }

private:
    // A section read twice has the indices of its first reading only in the
    // text: those are left to the author.
    bool OnlyVisit(int32_t stage, const char* name) {
        const size_t visits = f_.Load.Log.VisitsOf(stage).size();
        if (visits > 1 && r_.Refusal.empty())
            r_.Refusal = std::string(name) + " is read twice: renumber its indices by hand";
        return visits == 1 && r_.Refusal.empty();
    }

    // The token after offset becomes its value less one; returns the offset
    // after it.
    int64_t Renumber(int64_t offset) {
        const int64_t at = bytes_.SkipBlanks(offset);
        const std::string token = bytes_.TokenAt(at, TokenLimit);
        int32_t value = 0;
        if (token.empty()) return -1;  // the text ended: the index read as 0 is none of the file's
        const TTextPosition p = bytes_.PositionOf(at);
        const std::string where = "line " + std::to_string(p.Line) + " column " + std::to_string(p.Column);
        if (!ConvertIntegerToken(token.data(), static_cast<int32_t>(token.size()), value) || value < 1)
            r_.Refusal = "the index " + Quote(token) + " at " + where + " does not count from 1";
        else
            r_.FixIts.push_back({at, at + static_cast<int64_t>(token.size()), std::to_string(value - 1)});
        return at + static_cast<int64_t>(token.size());
    }

    const TCheckedFile& f_;
    TFileBytes bytes_;
    TRenumbering r_;
};

}  // namespace

TRenumbering RenumberFromOne(const TCheckedFile& file) { return TRenumberer(file).Run(); }

}  // namespace plomtool
