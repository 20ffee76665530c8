/*
 * Runs a fixed table of checks over one loaded model and returns what they found, grouped by kind.
 * CollectWarnings prepares a single TWarningSearch, hands it to each check in table order and
 * takes the result from Found. CollectLineEndWarnings passes the table by and runs one check
 * alone.
 */
#include "tools/plom/check/Warnings.h"

#include "loader/PLOM_parser.h"
#include "tools/plom/check/WarningChecks.h"

namespace plomtool {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<TWarningCheck>& WarningChecks() {
    static const std::vector<TWarningCheck> checks = {
        {MisspeltHeaders, {TKind::MisspeltHeader}, 1},
        {HeaderGroups, {TKind::HeaderGroupPassedOver}, 1},
        {Sections, {TKind::SectionTwice, TKind::SectionMissing, TKind::FileEndsInsideSection}, 3},
        {Indices, {TKind::IndicesFromOne, TKind::IndexOutsideVertices}, 2},
        {DegenerateTriangles, {TKind::DegenerateTriangle}, 1},
        {NonFiniteCoordinates, {TKind::NonFiniteCoordinate}, 1},
        {NonFiniteNormals, {TKind::NonFiniteNormal}, 1},
        {ShortStrips, {TKind::ShortStrip}, 1},
        {LinesAfterSections, {TKind::LinesAfterSection, TKind::PaddingAfterSection}, 2},
        {Shapes, {TKind::MoreNumbersThanElement, TKind::FewerNumbersThanElement}, 2},
        {LineEnds, {TKind::LfLineEnd, TKind::CrCrLfLineEnd, TKind::MixedLineEnds}, 3},
    };
    return checks;
}

std::vector<TWarningKind> CollectWarnings(const TCheckedLoad& load, const TTriStrips& model, int32_t indexBase,
                                          TFileBytes& file, int64_t shownPerKind) {
    TWarningSearch search(load, model, indexBase, file);
    search.ShownPerKind = shownPerKind;
    // Set before the loop so that every check sees the triangles the file really held, which are
    // fewer than TriangleCount when it ended inside their section.
    search.TrianglesRead = static_cast<int32_t>(search.ElementsRead(CodeBadTriangles, model.TriangleCount));
    for (const TWarningCheck& check : WarningChecks()) check.Run(search);
    return search.Found();
}

std::vector<TWarningKind> CollectLineEndWarnings(const TCheckedLoad& load, const TTriStrips& model, TFileBytes& file) {
    TWarningSearch search(load, model, 0, file);
    LineEndsOfFailedLoad(search);
    return search.Found();
}

}  // namespace plomtool
