/*
 * Loads a PLOM file or standard input with the module's reader while keeping the bytes it read and
 * a log of what it passed. ReadChecked picks the source: TRecordingSource copies each block of a
 * file into load.Bytes on its way to the reader, and standard input is read whole and served from
 * memory. TLoadLog sorts the lines passed over by whether a section has just ended, so
 * SectionBegins, SectionEnds and LinePassedOver depend on being called in the order of the text.
 */
#include "tools/plom/CheckedLoad.h"

#include <cstdio>
#include <filesystem>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "loader/MemorySource.h"
#include "loader/PlomLoader.h"
#include "platform/FileIo.h"
#include "tools/plom/Misspellings.h"

namespace plomtool {

namespace {

// The file source of the module's reader, keeping every byte it hands out.
// Closing reads on a little first, so that a load that stopped early still
// leaves the text after its failure to quote from.
class TRecordingSource final : public TByteSource {
public:
    explicit TRecordingSource(std::string& bytes) : bytes_(bytes) {}
    ~TRecordingSource() override {
        if (open_) FileClose(file_);
    }
    // As the reader opens a name: up to its first byte 0, at most its longest name.
    int32_t Open(const std::string& path) {
        std::string name = path.substr(0, path.find('\0'));
        if (name.size() > static_cast<size_t>(TLineReader::MaxNameLength)) name.resize(TLineReader::MaxNameLength);
        const int32_t code = FileOpenRead(name.c_str(), file_);
        open_ = code == 0;
        return code;
    }
    // Only bytes of a read that succeeded are kept. A failure is remembered so that Close does not
    // try to read on.
    int32_t Read(uint8_t* buffer, int32_t size, int32_t& got) override {
        const int32_t code = FileRead(file_, buffer, size, got);
        if (code == 0) bytes_.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
        else failed_ = true;
        return code;
    }
    int32_t Close() override {
        uint8_t block[65536];
        // got starts at 1 only to enter the loop. At most 16 blocks of 65536 bytes, 1 MiB, are
        // read on, so a huge file that fails early is not read to its end.
        for (int32_t got = 1, blocks = 0; !failed_ && got > 0 && blocks < 16; ++blocks)
            if (FileRead(file_, block, sizeof block, got) != 0) failed_ = true;
            else bytes_.append(reinterpret_cast<const char*>(block), static_cast<size_t>(got));
        // Cleared whatever FileClose returns, so the destructor does not close the handle a second
        // time.
        open_ = false;
        return FileClose(file_);
    }
    bool IsOpen() const { return open_; }

private:
    std::string& bytes_;
    FileHandle file_;
    bool open_ = false;
    bool failed_ = false;
};

std::string StandardInput() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);  // the bytes as they are: no CR LF made LF
#endif
    std::string bytes;
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;) bytes.append(block, got);
    return bytes;
}

}  // namespace

void TLoadLog::HeaderGroup(std::string_view group, bool isKey, int64_t offset) {
    Groups.push_back({std::string(group), isKey, offset});
}

void TLoadLog::SectionBegins(int32_t stage, int64_t lineOffset, int64_t offset) {
    TSectionVisit visit;
    visit.Stage = stage;
    visit.LineOffset = lineOffset;
    visit.Offset = offset;
    Sections.push_back(visit);
    endedStage_ = 0;
}

void TLoadLog::SectionEnds(int32_t stage, int64_t endReads, int64_t offset) {
    if (Sections.empty() || Sections.back().Stage != stage) return;
    Sections.back().Ended = true;
    Sections.back().EndReads = endReads;
    Sections.back().EndOffset = offset;
    endedStage_ = stage;
    runOpen_ = false;
}

void TLoadLog::LinePassedOver(std::string_view line, int64_t offset) {
    ++PassedOver;
    const bool cut = line.size() > 64;
    if (LooksLikeSectionHeader(line)) {
        endedStage_ = 0;
        ++HeaderLikeCount;
        if (HeaderLike.size() < HeaderLikeKept) HeaderLike.push_back({std::string(line.substr(0, 64)), cut, offset});
        return;
    }
    if (endedStage_ == 0) return;
    bool blank = true;
    for (const char c : line) blank = blank && static_cast<unsigned char>(c) <= 32;
    if (blank) return;
    if (!runOpen_) AfterSections.push_back({endedStage_, 0, {std::string(line.substr(0, 64)), cut, offset}});
    runOpen_ = true;
    ++AfterSections.back().Lines;
}

// The pointers lead into Sections and hold only until another section is added.
std::vector<const TSectionVisit*> TLoadLog::VisitsOf(int32_t stage) const {
    std::vector<const TSectionVisit*> visits;
    for (const TSectionVisit& v : Sections)
        if (v.Stage == stage) visits.push_back(&v);
    return visits;
}

void ReadChecked(const std::string& path, TTriStrips& model, TCheckedLoad& load, int32_t blockSize) {
    load.Path = path;
    load.SeedBefore = RandSeed;
    const TElementPlacesHook hook{&load.Places, &model};
    if (path == "-") {
        load.Bytes = StandardInput();
        load.Places.TextEnd = static_cast<int64_t>(load.Bytes.size());
        TMemorySource source(load.Bytes.data(), load.Bytes.size());
        load.Result = ReadTriStripSourceWith(source, model, blockSize, &load.Log, hook);
    } else {
        // The whole file is kept: room for it at once, when its size is known.
        std::error_code unknown;
        const auto size = std::filesystem::file_size(path, unknown);
        if (!unknown) load.FileSize = load.Places.TextEnd = static_cast<int64_t>(size);
        if (!unknown && size < (uint64_t(1) << 31)) load.Bytes.reserve(static_cast<size_t>(size));
        TRecordingSource source(load.Bytes);
        if (source.Open(path) != 0) {
            // The loader is left to open the name itself, so the result code for the failure is
            // its own.
            load.Result = ReadTriStripFile(path, model, blockSize, &load.Log);
        } else {
            load.Result = ReadTriStripSourceWith(source, model, blockSize, &load.Log, hook);
            // The reader never took a source whose buffer it could not have.
            if (source.IsOpen()) source.Close();
        }
    }
    load.SeedAfter = RandSeed;
    // Standard input has no size beforehand, and a file's size may be unknown or have grown since
    // it was asked for; the size is then what was read.
    if (load.FileSize < static_cast<int64_t>(load.Bytes.size())) load.FileSize = static_cast<int64_t>(load.Bytes.size());
}

}  // namespace plomtool
