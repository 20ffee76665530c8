#pragma once
// Output files that appear under their names only when the whole conversion
// has succeeded: each is written to a temporary name in its own folder and
// renamed at the end; whatever is not committed is removed.
#include <string>
#include <vector>

namespace convert {

class TPendingFiles {
public:
    TPendingFiles() = default;
    ~TPendingFiles();  // removes every temporary file not yet committed
    TPendingFiles(const TPendingFiles&) = delete;
    TPendingFiles& operator=(const TPendingFiles&) = delete;

    // The temporary name to write instead of finalName (same folder, so the
    // rename never crosses file systems).
    std::string Add(const std::string& finalName);
    // Renames every file to its final name; false with the file and the
    // reason when a rename fails.
    bool Commit(std::string& file, std::string& reason);

private:
    struct TFile {
        std::string Final, Temporary;
    };
    std::vector<TFile> files_;
};

}  // namespace convert
