#pragma once
// What the Open Asset Import Library's log says while it reads a file: its
// warnings and errors, such as a face it drops for naming a vertex its
// accessor does not have. Without them that loss would go without a word.
//
// Use: a TImporterLog in scope around the read (the library's one logger is
// ours while it lives), then Words() for what was said.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace convert {

// Each distinct text once, with how often it was said, in the order first
// said; texts beyond the first MaxKept distinct ones are only counted.
struct TImporterWords {
    static constexpr size_t MaxKept = 20;
    std::vector<std::pair<std::string, uint64_t>> Kept;
    uint64_t NotKept = 0;

    void Add(std::string text);
    // As one text for the pipe from the import child, and back.
    std::string Serialised() const;
    static TImporterWords Parsed(const std::string& serialised);
};

class TImporterLog {
public:
    TImporterLog();
    ~TImporterLog();
    TImporterLog(const TImporterLog&) = delete;
    TImporterLog& operator=(const TImporterLog&) = delete;
    const TImporterWords& Words() const { return words_; }

private:
    TImporterWords words_;
};

}  // namespace convert
