#include "tools/plom/ConvertCheck.h"

#include <vector>

#include "tools/plom/CheckedLoad.h"
#include "tools/plom/FileBytes.h"
#include "tools/plom/Report.h"
#include "tools/plom/Warnings.h"

namespace convert {

TCheckVerdict CheckLikePlomCheck(const std::string& path, const std::string& shownName, TTriStrips& model,
                                 std::FILE* out) {
    plomtool::TCheckedLoad load;
    plomtool::ReadChecked(path, model, load);
    TCheckVerdict verdict;
    verdict.Result = load.Result;
    verdict.SeedBefore = load.SeedBefore;
    plomtool::TFileBytes file(path);
    if (load.Result != 0) {
        // The failure's words look into the file by its name: it keeps path.
        plomtool::PrintFailure(load, model, file, out);
        return verdict;
    }
    const std::vector<plomtool::TWarningKind> kinds = plomtool::CollectWarnings(load, model, file);
    for (const plomtool::TWarningKind& k : kinds) verdict.Warnings += k.Count;
    load.Path = shownName;  // the warnings were found in path; they are told of shownName
    plomtool::PrintWarnings(load, kinds, file, out);
    return verdict;
}

}  // namespace convert
