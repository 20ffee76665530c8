#pragma once
// Probe builds only (native, and the loader's unit tests): the system's file
// access, with its open files counted and its reads and closes failing on
// demand with a chosen system code, for tests that check what a load leaves
// open and how it reports a failing file.
#include <cstdint>

namespace FileIoProbe {
int32_t OpenFiles();  // opened and not yet closed
int32_t OpenCalls();  // opens asked for since the program began, failed ones too
// The nth read from now (1 = the next one) fails with code: that one only,
// or with persistent every later one too. A failed read reads nothing.
// 0 turns failing off.
void FailReadsFrom(int32_t n, int32_t code, bool persistent = false);
// The nth close from now fails with code; the file is closed all the same,
// as the systems do. 0 turns failing off.
void FailNthClose(int32_t n, int32_t code);
// Reads failed on demand since the last FailReadsFrom, and closes since the
// last FailNthClose (n > 0; turning off keeps the count), and both.
int32_t FailedReads();
int32_t FailedCloses();
int32_t InjectedFaults();
}  // namespace FileIoProbe
