#pragma once
// The warning checks, each a function of its own that looks at one thing the
// module passes over in silence and adds what it finds to the search
// (WarningSearch.h). Warnings.cpp runs them in the order of its table.
#include "tools/plom/check/WarningSearch.h"

namespace plomtool {

// Header (HeaderChecks.cpp).
void MisspeltHeaders(TWarningSearch& ws);
void HeaderGroups(TWarningSearch& ws);
// Sections as a whole (SectionChecks.cpp).
void Sections(TWarningSearch& ws);
void LinesAfterSections(TWarningSearch& ws);
// Elements (ElementChecks.cpp).
void Indices(TWarningSearch& ws);
void DegenerateTriangles(TWarningSearch& ws);
void NonFiniteCoordinates(TWarningSearch& ws);
void NonFiniteNormals(TWarningSearch& ws);
void ShortStrips(TWarningSearch& ws);
// Elements against their lines (ShapeChecks.cpp).
void Shapes(TWarningSearch& ws);
// Line ends (LineEndChecks.cpp); of a failed load, an LF alone in the header
// is left to the failure's own note.
void LineEnds(TWarningSearch& ws);
void LineEndsOfFailedLoad(TWarningSearch& ws);

}  // namespace plomtool
