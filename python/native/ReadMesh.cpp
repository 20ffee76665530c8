#include "python/native/ReadMesh.h"

#include "contract/ResultCodes.h"
#include "loader/RealConversion.h"
#include "tools/plom/check/DrawnColours.h"

namespace plompy {
namespace {

bool IsBlank(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b <= 32 && b != 26;
}

// The number after "dim=" of the vertex section read last, which is the one
// the record holds; read as the loader reads it.
int32_t DeclaredDimension(const plomtool::TCheckedLoad& load) {
    const std::vector<const plomtool::TSectionVisit*> visits = load.Log.VisitsOf(CodeBadVertices);
    if (visits.empty()) return 0;
    const std::string_view bytes = load.Bytes();
    size_t at = static_cast<size_t>(visits.back()->Offset) + 4;
    while (at < bytes.size() && IsBlank(bytes[at])) ++at;
    size_t end = at;
    while (end < bytes.size() && !IsBlank(bytes[end]) && bytes[end] != 26 && end - at < 32) ++end;
    int32_t dim = 0;
    if (!ConvertIntegerToken(bytes.data() + at, static_cast<int32_t>(end - at), dim)) return 0;
    return dim;
}

}  // namespace

void ReadFile(const std::string& path, TReadFile& file) {
    plomtool::TCheckOptions options;
    options.Warnings = false;
    file.Checked = plomtool::LoadAndCheck(path, options);
    if (!file.Checked.Loads()) return;
    file.Dimension = DeclaredDimension(file.Checked.Load);
    file.ColourDrawn = plomtool::StripsWithDrawnColours(*file.Checked.Model, file.Checked.Load.SeedBefore);
}

}  // namespace plompy
