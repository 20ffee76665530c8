#pragma once
// Small PLOM files with exact bytes for the loader's tests: written into a
// folder of this process's own and removed by the test that made them. A
// file that cannot be removed fails the test: on Windows that is a file
// still held open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace plomtest {

// Lines joined with CR LF, each line ended by it.
inline std::string CrLf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text.append(line).append("\r\n");
    return text;
}

class FixtureFile {
public:
    explicit FixtureFile(const std::string& bytes) {
        static std::atomic<int> serial{0};
        path_ = (Folder() / ("fixture-" + std::to_string(serial++) + ".plom")).string();
        std::ofstream out(path_, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~FixtureFile() {
        std::error_code error;
        if (!std::filesystem::remove(path_, error))
            ADD_FAILURE() << "cannot remove " << path_ << ": " << (error ? error.message() : "it is gone");
    }
    FixtureFile(const FixtureFile&) = delete;
    FixtureFile& operator=(const FixtureFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    // Unique per process, so that parallel runs of the tests never share a
    // file; removed with everything in it when the program ends.
    struct TempFolder {
        std::filesystem::path Path;
        // A folder that already exists belongs to another process: the next
        // name is tried, so that two runs never share one.
        TempFolder() {
            auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
            const std::filesystem::path base = std::filesystem::temp_directory_path();
            for (;; ++stamp) {
                Path = base / ("plom-loader-" + std::to_string(stamp));
                if (std::filesystem::create_directory(Path)) return;
            }
        }
        // At exit, after the tests: a folder that will not go fails the program.
        ~TempFolder() {
            std::error_code error;
            std::filesystem::remove_all(Path, error);
            if (!error) return;
            std::fprintf(stderr, "cannot remove %s: %s\n", Path.string().c_str(), error.message().c_str());
            std::_Exit(1);
        }
    };
    static const std::filesystem::path& Folder() {
        static const TempFolder folder;
        return folder.Path;
    }
    std::string path_;
};

}  // namespace plomtest
