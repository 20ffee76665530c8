// The one table of result codes and the words the user sees for them.
#include "ui/StatusMessages.h"

#include "platform/Notice.h"

namespace {

struct CodeText {
    int32_t Code;
    const char* Text;
};

constexpr CodeText Table[] = {
    {1, "File name is missing"},
    {2, "Error while reading the input file"},
    {3, "Memory error"},
    {4, "Error while writing to the output file"},
    {20, "File error"},
    {21, "File format error"},
    {22, "File format error.\r\nBad [INFO]."},
    {23, "File format error.\r\nBad [VERTICES]."},
    {24, "File format error.\r\nBad [VERTICES' NORMALS]."},
    {25, "File format error.\r\nBad [TRIANGLES]."},
    {26, "File format error.\r\nBad [STRIPS]."},
    {999, "Unknown error"},
    {-1, "File loaded"},
    {-2, "Data structure filled"},
};

// Distinct from the text of 999, which has a small e.
constexpr const char* UnlistedText = "Unknown Error";

}  // namespace

const char* StatusMessageText(int32_t code) {
    for (const CodeText& entry : Table)
        if (entry.Code == code) return entry.Text;
    return UnlistedText;
}

void ShowStatusMessage(int32_t code) {
    if (code == 0) return;
    // The texts are constants: nothing to release on the way out.
    ShowNotice("PLOM", StatusMessageText(code));
}
