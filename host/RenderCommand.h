#pragma once
// `vexohost render`: draws a loaded record to a PNG file.
// Returns the program's exit code; prints its own errors.
int RenderRecord(const void* record, int argc, char** argv);
