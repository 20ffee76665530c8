#pragma once
// The result codes of the module, the one vocabulary every layer uses: the
// loader produces them, the run entry point adds its own two, and the status
// messages give each its words. Values are what the user and the host see.
#include <cstdint>

enum ResultCode : int32_t {
    CodeOk = 0,                  // nothing is shown
    CodeNoFileName = 1,          // the run: the file selection was not confirmed
    CodeReadError = 2,           // no producer in this module
    CodeMemoryError = 3,         // the run: no memory for its result
    CodeWriteError = 4,          // no producer in this module
    CodeFileError = 20,          // no producer in this module
    // The load: a failure of the reader, an invalid number or a file that
    // does not open included. Shown as "File format error".
    CodeIoOrFormatError = 21,
    // The load: a format, range or memory failure in the stage in progress.
    CodeBadInfo = 22,
    CodeBadVertices = 23,
    CodeBadNormals = 24,
    CodeBadTriangles = 25,
    CodeBadStrips = 26,
    CodeUnknownError = 999,      // the load: a failure of any other kind
    CodeFileLoaded = -1,         // no producer in this module
    CodeDataStructureFilled = -2,  // no producer in this module
};
