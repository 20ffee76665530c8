// The module's entries to the PLOM loader (PlomLoader.h), without a hook.
#include "loader/PLOM_parser.h"

#include "loader/PlomLoader.h"
#include "ui/StatusMessages.h"

int32_t ReadTriStripFile(std::string_view fileName, TTriStrips& model, int32_t blockSize, TLoadReport* report) {
    try {
        TPlomLoader<TNoElementHook> loader(model, blockSize, report);
        return loader.Load(fileName);
    } catch (...) {
        // Nothing of a load escapes to the caller, whatever failed.
        return CodeUnknownError;
    }
}

int32_t LoadTriStripFile(std::string_view fileName, TTriStrips& model, int32_t blockSize) {
    const int32_t result = ReadTriStripFile(fileName, model, blockSize);
    ShowStatusMessage(result);
    return result;
}

int32_t LoadTriStripSource(TByteSource& source, TTriStrips& model, int32_t blockSize) {
    int32_t result;
    try {
        TPlomLoader<TNoElementHook> loader(model, blockSize, nullptr);
        result = loader.Load(source);
    } catch (...) {
        result = CodeUnknownError;
    }
    ShowStatusMessage(result);
    return result;
}
