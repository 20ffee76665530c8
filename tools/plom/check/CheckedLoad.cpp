#include "tools/plom/check/CheckedLoad.h"

#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "loader/MemorySource.h"
#include "loader/PlomLoader.h"
#include "loader/ReadingRules.h"
#include "platform/FileIo.h"
#include "tools/plom/check/Misspellings.h"
#include "tools/plom/check/WrittenFileOpen.h"
#include "tools/plom/system/FileNames.h"

namespace plomtool {

namespace {

// Where files are not mapped (Windows), a file read as it grows is kept as
// it is read rather than read again once it is whole.
#ifdef _WIN32
constexpr bool CopyWhileGrowing = true;
#else
constexpr bool CopyWhileGrowing = false;
#endif

// The file source of the module's reader, keeping every byte it hands out:
// in the file's mapping while the reads stay inside it, else in a copy.
// Closing reads on a little first, so that a load that stopped early still
// leaves the text after its failure to quote from.
class TRecordingSource final : public TByteSource {
public:
    TRecordingSource(TCheckedLoad& load, TFileGrowth* growing) : load_(load), growing_(growing) {}
    ~TRecordingSource() override {
        if (open_) FileClose(file_);
    }
    // As the reader opens a name: up to its first byte 0, at most its longest
    // name. size: the file's, or -1 when unknown.
    int32_t Open(const std::string& path, int64_t size) {
        const std::string name(plomrule::CutName(path));
        const int32_t code = growing_ ? OpenWhileWritten(name.c_str(), file_) : FileOpenRead(name.c_str(), file_);
        open_ = code == 0;
        name_ = name;
        if (open_ && size > 0 && !load_.Mapped.Map(file_, size) && size < (int64_t(1) << 31))
            load_.Copy.reserve(static_cast<size_t>(size));  // room for it at once
        return code;
    }
    int32_t Read(uint8_t* buffer, int32_t size, int32_t& got) override {
        for (;;) {
            const int32_t code = FileRead(file_, buffer, size, got);
            if (code != 0) {
                failed_ = true;
                return code;
            }
            if (got > 0 || !growing_ || !growing_->WaitBeyond(read_)) break;
        }
        read_ += got;
        Keep(buffer, got);
        return 0;
    }
    int32_t Close() override {
        uint8_t block[65536];
        for (int32_t got = 1, blocks = 0; !failed_ && got > 0 && blocks < 16; ++blocks)
            if (FileRead(file_, block, sizeof block, got) != 0) failed_ = true;
            else Keep(block, got);
        if (growing_) SeeWhatWasRead();
        open_ = false;
        return FileClose(file_);
    }
    bool IsOpen() const { return open_; }

private:
    // A file read as it grew is seen, once its writer is done, in its
    // mapping; else in a copy of what was read, taken anew.
    void SeeWhatWasRead() {
        const int64_t size = growing_->WaitDone();
        if (CopyWhileGrowing && static_cast<int64_t>(load_.Copy.size()) == load_.MappedRead) {
            load_.MappedRead = 0;
            return;
        }
        if (size >= load_.MappedRead && load_.Mapped.Map(file_, size)) return;
        std::FILE* again = plomsys::OpenFile(name_, "rb");
        load_.Copy.resize(static_cast<size_t>(load_.MappedRead));
        const size_t got = again ? std::fread(load_.Copy.data(), 1, load_.Copy.size(), again) : 0;
        if (again) std::fclose(again);
        load_.Copy.resize(got);
        load_.MappedRead = 0;
    }
    void Keep(const uint8_t* bytes, int32_t got) {
        load_.Ends.Add({reinterpret_cast<const char*>(bytes), static_cast<size_t>(got)});
        if (growing_) {  // seen at the end
            load_.MappedRead += got;
            if (CopyWhileGrowing) load_.Copy.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(got));
            return;
        }
        const int64_t read = load_.MappedRead + got;
        if (load_.Mapped.Data() && read <= load_.Mapped.Size()) {
            load_.MappedRead = read;
            return;
        }
        if (load_.Mapped.Data()) {  // the file grew: a copy from here on
            load_.Copy.assign(load_.Mapped.Data(), static_cast<size_t>(load_.MappedRead));
            load_.Mapped.Unmap();
            load_.MappedRead = 0;
        }
        load_.Copy.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(got));
    }

    TCheckedLoad& load_;
    TFileGrowth* growing_;
    int64_t read_ = 0;
    std::string name_;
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
    const bool cut = line.size() > static_cast<size_t>(plomrule::QuotedLineCap);
    if (LooksLikeSectionHeader(line)) {
        endedStage_ = 0;
        ++HeaderLikeCount;
        if (HeaderLike.size() < HeaderLikeKept) HeaderLike.push_back({std::string(line.substr(0, plomrule::QuotedLineCap)), cut, offset});
        return;
    }
    if (endedStage_ == 0) return;
    bool blank = true;
    for (const char c : line) blank = blank && plomrule::EndsToken(static_cast<unsigned char>(c));
    if (blank) return;
    if (!runOpen_) AfterSections.push_back({endedStage_, 0, {std::string(line.substr(0, plomrule::QuotedLineCap)), cut, offset}});
    runOpen_ = true;
    ++AfterSections.back().Lines;
}

std::vector<const TSectionVisit*> TLoadLog::VisitsOf(int32_t stage) const {
    std::vector<const TSectionVisit*> visits;
    for (const TSectionVisit& v : Sections)
        if (v.Stage == stage) visits.push_back(&v);
    return visits;
}

void ReadChecked(const std::string& path, TTriStrips& model, TCheckedLoad& load, int32_t blockSize,
                 TFileGrowth* growing) {
    load.Path = path;
    load.SeedBefore = RandSeed;
    const TElementPlacesHook hook{&load.Places, &model};
    if (path == "-") {
        load.Copy = StandardInput();
        load.Places.TextEnd = static_cast<int64_t>(load.Copy.size());
        TMemorySource source(load.Copy.data(), load.Copy.size());
        load.Result = ReadTriStripSourceWith(source, model, blockSize, &load.Log, hook);
    } else {
        plomsys::TFileFacts facts;
        // The size of a file still being written is not known yet.
        const bool known = !growing && plomsys::FactsOf(path, facts) && facts.Regular;
        if (known) load.FileSize = load.Places.TextEnd = static_cast<int64_t>(facts.Size);
        TRecordingSource source(load, growing);
        if (source.Open(path, known ? static_cast<int64_t>(facts.Size) : -1) != 0) {
            load.Result = ReadTriStripFile(path, model, blockSize, &load.Log);
        } else {
            load.Result = ReadTriStripSourceWith(source, model, blockSize, &load.Log, hook);
            // The reader never took a source whose buffer it could not have.
            if (source.IsOpen()) source.Close();
            load.EndsCounted = true;
        }
    }
    load.SeedAfter = RandSeed;
    const int64_t kept = static_cast<int64_t>(load.Bytes().size());
    if (load.FileSize < kept) load.FileSize = kept;
}

}  // namespace plomtool
