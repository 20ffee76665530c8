#pragma once
// Files for the converter's tests: a folder of this process's own, small
// meshes written byte by byte, the plom program run as a user runs it, and
// the loader's verdict on what it wrote.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "loader/PLOM_parser.h"
#include "tests/support/TempFolder.h"

namespace convert_test {

inline const std::string& Folder() { return plomtest::TempFolder(); }

inline std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

inline bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Files of the folder whose names start with a dot: temporaries left behind.
inline std::vector<std::string> HiddenFiles() {
    std::vector<std::string> names;
    if (DIR* d = opendir(Folder().c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name[0] == '.') names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

template <class T>
void Append(std::string& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

// Runs "plom ARGS" through the shell (prefix goes before it, for ulimit and
// the like) with stdout and stderr in files, so stderr is no terminal.
inline TRun RunPlom(const std::string& args, const std::string& prefix = "") {
    const std::string out = PathOf("run.out"), err = PathOf("run.err");
    const std::string command = prefix + " '" PLOM_PROGRAM "' " + args + " >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    TRun r;
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.Out = ReadFile(out);
    r.Err = ReadFile(err);
    return r;
}

// A model loaded by the module's own code, released with the holder.
struct TLoaded {
    TTriStrips* Model = CreateTriStrips();
    int32_t Result = -1;
    explicit TLoaded(const std::string& path) { Result = ReadTriStripFile(path, *Model); }
    ~TLoaded() { ReleaseTriStrips(Model); }
    TLoaded(const TLoaded&) = delete;
    TLoaded& operator=(const TLoaded&) = delete;
    const TTriStrips& operator*() const { return *Model; }
    const TTriStrips* operator->() const { return Model; }
};

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace convert_test
