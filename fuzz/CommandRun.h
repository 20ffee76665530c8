#pragma once
// What the command fuzz targets share: a private folder that is removed
// however the fuzzer ends, and a plom command run in-process with its
// standard output and error caught.
#include <string>
#include <vector>

namespace plomfuzz {

// A folder of this process's own under TMPDIR. A finding ends the run
// without exit handlers, so a watcher process removes the folder once this
// process is gone, however it ends.
std::string WatchedTempFolder();

// The bytes of a file from its start.
std::string Drain(int fd);

struct TRun {
    int Status;
    std::string Out, Err;
};

// The command (argv[0] its name) with stdout and stderr into unnamed files
// in folder.
TRun RunCommand(int (*command)(int, char**), std::vector<std::string> args, const std::string& folder);

}  // namespace plomfuzz
