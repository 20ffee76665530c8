#pragma once
// Loads one PLOM file into a freshly created TTriStrips.
#include <cstdint>
#include <string_view>

#include "contract/ResultCodes.h"
#include "loader/ColourDraws.h"
#include "loader/Deklarace.h"
#include "loader/LineReader.h"
#include "loader/LoadReport.h"


// Fills model from the file and returns its result code (CodeOk,
// CodeIoOrFormatError, CodeBadInfo to CodeBadStrips, or CodeUnknownError),
// after showing it with ShowStatusMessage (nothing is shown for CodeOk). On failure the model keeps what
// was stored; the caller releases it with ReleaseTriStrips.
int32_t LoadTriStripFile(std::string_view fileName, TTriStrips& model,
                         int32_t blockSize = TLineReader::DefaultBlockSize);

// The same load from a source the caller opened (the tests, the fuzz target):
// the load closes it once the reader has taken it.
int32_t LoadTriStripSource(TByteSource& source, TTriStrips& model,
                           int32_t blockSize = TLineReader::DefaultBlockSize);

// The same load without showing its result: the tools beside the module read
// files with it, so that their verdict is the module's. A report, when given,
// learns where and why the load failed and the rare events of its loops.
int32_t ReadTriStripFile(std::string_view fileName, TTriStrips& model,
                         int32_t blockSize = TLineReader::DefaultBlockSize, TLoadReport* report = nullptr);
