// The one table of result codes and the words the user sees for them.
#include "ui/StatusMessages.h"

#include "platform/Notice.h"

namespace {

struct CodeText {
    int32_t Code;
    const char* Text;
};

constexpr CodeText Table[] = {
    {CodeNoFileName, "File name is missing"},
    {CodeReadError, "Error while reading the input file"},
    {CodeMemoryError, "Memory error"},
    {CodeWriteError, "Error while writing to the output file"},
    {CodeFileError, "File error"},
    {CodeIoOrFormatError, "File format error"},
    {CodeBadInfo, "File format error.\r\nBad [INFO]."},
    {CodeBadVertices, "File format error.\r\nBad [VERTICES]."},
    {CodeBadNormals, "File format error.\r\nBad [VERTICES' NORMALS]."},
    {CodeBadTriangles, "File format error.\r\nBad [TRIANGLES]."},
    {CodeBadStrips, "File format error.\r\nBad [STRIPS]."},
    {CodeUnknownError, "Unknown error"},
    {CodeFileLoaded, "File loaded"},
    {CodeDataStructureFilled, "Data structure filled"},
};

// Distinct from the text of CodeUnknownError, which has a small e.
constexpr const char* UnlistedText = "Unknown Error";

}  // namespace

const char* StatusMessageText(int32_t code) {
    for (const CodeText& entry : Table)
        if (entry.Code == code) return entry.Text;
    return UnlistedText;
}

void ShowStatusMessage(int32_t code) {
    if (code == CodeOk) return;
    // The texts are constants: nothing to release on the way out.
    ShowNotice("PLOM", StatusMessageText(code));
}
