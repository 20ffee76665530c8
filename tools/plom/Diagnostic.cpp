/*
 * Loads a model with checks and, only when the result is not 0, reads the file's bytes by path so
 * the failure can be printed.
 */
#include "tools/plom/Diagnostic.h"

#include "tools/plom/CheckedLoad.h"
#include "tools/plom/FileBytes.h"
#include "tools/plom/Report.h"

namespace plomtool {

int32_t LoadWithDiagnostic(const std::string& path, TTriStrips& model, std::FILE* out, int32_t blockSize) {
    TCheckedLoad load;
    ReadChecked(path, model, load, blockSize);
    if (load.Result != 0) {
        TFileBytes file(path);
        PrintFailure(load, model, file, out);
    }
    return load.Result;
}

}  // namespace plomtool
