#pragma once
// Loads one PLOM file into a freshly created TTriStrips.
#include <cstdint>
#include <string_view>

#include "loader/Deklarace.h"
#include "loader/LineReader.h"

// Result codes of a load.
constexpr int32_t LoadOk = 0;
constexpr int32_t LoadIoError = 21;
constexpr int32_t StageInfo = 22;
constexpr int32_t StageVertices = 23;
constexpr int32_t StageNormals = 24;
constexpr int32_t StageTriangles = 25;
constexpr int32_t StageStrips = 26;
constexpr int32_t LoadUnknownError = 999;

// Fills model from the file and returns the result code, after showing it with
// ShowStatusMessage (nothing is shown for 0). On failure the model keeps what
// was stored; the caller releases it with ReleaseTriStrips.
int32_t LoadTriStripFile(std::string_view fileName, TTriStrips& model,
                         int32_t blockSize = TLineReader::DefaultBlockSize);

// The same load without showing its result: the tools beside the module read
// files with it, so that their verdict is the module's.
int32_t ReadTriStripFile(std::string_view fileName, TTriStrips& model,
                         int32_t blockSize = TLineReader::DefaultBlockSize);
