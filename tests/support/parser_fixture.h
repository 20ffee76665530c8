#pragma once
// Small PLOM files with exact bytes for the loader's tests: written into a
// folder of this process's own and removed by the test that made them. A
// file that cannot be removed fails the test: on Windows that is a file
// still held open.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/support/TempFolder.h"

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
        path_ = TempPath("fixture-" + std::to_string(serial++) + ".plom");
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
    std::string path_;
};

}  // namespace plomtest
