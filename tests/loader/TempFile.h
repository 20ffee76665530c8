#pragma once
// Fixture files with exact bytes, written into the temporary directory and
// removed again by the test that made them.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

class TempFile {
public:
    explicit TempFile(const std::string& bytes, const std::string& stem = "plom-reader") {
        static std::atomic<int> serial{0};
        path_ = (std::filesystem::temp_directory_path() /
                 (stem + "-" + std::to_string(serial++) + ".txt")).string();
        std::ofstream out(path_, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
