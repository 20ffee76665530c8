#pragma once
// The commands of the plom program and the exit statuses they share.
#include <cstdio>

// 0: done, nothing to report; 1: done, with warnings; 2: a file did not load
// or could not be written; 64: bad usage (as sysexits' EX_USAGE). convert
// gives 0 also with warnings, as the common converters do.
constexpr int ExitClean = 0;
constexpr int ExitWarnings = 1;
constexpr int ExitFailed = 2;
constexpr int ExitUsage = 64;

// Each command takes its own name as argv[0] and returns an exit status.
int RunCheck(int argc, char** argv);  // CheckCommand.cpp
int RunInfo(int argc, char** argv);   // InfoCommand.cpp
int RunFix(int argc, char** argv);    // FixCommand.cpp
// plom fix with what it prints to stdout written to out (the Python package).
int RunFix(int argc, char** argv, std::FILE* out);
// Meshes into PLOM and PLOM files out to OBJ, PLY, STL and glTF
// (ConvertCommand.cpp).
int RunConvert(int argc, char** argv);

// Files given with no command (dropped on plom.exe): each PLOM checked, each
// other model converted into a PLOM beside it (GivenFiles.cpp). argv[1..]
// are the files and --force; AreGivenFiles says whether they are.
bool AreGivenFiles(int argc, char** argv);
int RunGivenFiles(int argc, char** argv);
