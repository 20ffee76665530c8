#include "tools/plom/convert/import/ImporterWords.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Logger.hpp>

#include <cstdlib>

namespace convert {
namespace {

// The library's logger, handing its warnings and errors on.
class TRelayLogger : public Assimp::Logger {
public:
    explicit TRelayLogger(TImporterWords& words) : Assimp::Logger(NORMAL), words_(words) {}
    bool attachStream(Assimp::LogStream*, unsigned int) override { return true; }
    bool detachStream(Assimp::LogStream*, unsigned int) override { return true; }

private:
    void OnDebug(const char*) override {}
    void OnVerboseDebug(const char*) override {}
    void OnInfo(const char*) override {}
    void OnWarn(const char* message) override { words_.Add(message); }
    void OnError(const char* message) override { words_.Add(message); }
    TImporterWords& words_;
};

}  // namespace

void TImporterWords::Add(std::string text) {
    // One line of plain text: a log line may end in a line end or hold one.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    for (auto& [kept, count] : Kept)
        if (kept == text) {
            ++count;
            return;
        }
    if (Kept.size() < MaxKept) Kept.emplace_back(std::move(text), 1);
    else ++NotKept;
}

// "COUNT TEXT\n" per text, then "NOTKEPT\n".
std::string TImporterWords::Serialised() const {
    std::string s;
    for (const auto& [text, count] : Kept) s += std::to_string(count) + " " + text + "\n";
    return s + std::to_string(NotKept) + "\n";
}

TImporterWords TImporterWords::Parsed(const std::string& serialised) {
    TImporterWords words;
    size_t at = 0;
    while (at < serialised.size()) {
        const size_t end = serialised.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = serialised.substr(at, end - at);
        at = end + 1;
        const size_t space = line.find(' ');
        const uint64_t n = std::strtoull(line.c_str(), nullptr, 10);
        if (space == std::string::npos) words.NotKept = n;
        else words.Kept.emplace_back(line.substr(space + 1), n);
    }
    return words;
}

TImporterLog::TImporterLog() { Assimp::DefaultLogger::set(new TRelayLogger(words_)); }

// Setting none deletes ours and leaves the library its silent logger.
TImporterLog::~TImporterLog() { Assimp::DefaultLogger::set(nullptr); }

}  // namespace convert
