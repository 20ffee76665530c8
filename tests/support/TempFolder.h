#pragma once
// A folder of this process's own for the files a test or a fuzz target
// writes, under the system's temporary folder (TMPDIR here, the user's
// temporary folder on Windows), made so that no other process can have or
// foresee it, and removed with everything in it when the process exits. A
// process that cannot have one stops at once and says why: a test must not
// go on writing somewhere else. One file per platform makes it
// (TempFolder_posix.cpp, TempFolder_win32.cpp).
#include <string>

namespace plomtest {

// The folder's path, made at the first call.
const std::string& TempFolder();

// A path in the folder.
std::string TempPath(const std::string& name);

// Removes the folder with all it holds at once, from any process: for a
// watcher that outlives a process that ends without exit handlers.
void RemoveTempFolder();

}  // namespace plomtest
