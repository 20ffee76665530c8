#pragma once
// A folder of this process's own for the files a test or a fuzz target
// writes: made by mkdtemp under TMPDIR (else /tmp), so that no other process
// can have or foresee it, and removed with everything in it when the process
// exits. A process that cannot have one stops at once and says why: a test
// must not go on writing somewhere else.
#include <ftw.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plomtest {

namespace tempfolder {

inline std::string& Path() {
    static std::string path;
    return path;
}

inline int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
    if (std::remove(path) != 0) std::fprintf(stderr, "cannot remove %s: %s\n", path, std::strerror(errno));
    return 0;
}

// At exit: the folder and all it holds, the folder itself last.
inline void Remove() {
    if (!Path().empty()) nftw(Path().c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace tempfolder

inline const std::string& TempFolder() {
    std::string& path = tempfolder::Path();
    if (path.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/plom-test-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a folder for the test's files (%s): %s\n", pattern.c_str(),
                         std::strerror(errno));
            std::exit(70);
        }
        path = pattern;
        std::atexit(tempfolder::Remove);
    }
    return path;
}

// A path in the folder.
inline std::string TempPath(const std::string& name) { return TempFolder() + "/" + name; }

}  // namespace plomtest
