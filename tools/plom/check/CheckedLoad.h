#pragma once
// One load with the module's loader (no message box) and a report of where it
// failed, what its header and section loops met and where each element stood.
// The file is opened once: the bytes the loader reads are kept for the tools
// to quote from, as the file's mapping where the system maps it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/Deklarace.h"
#include "loader/LineReader.h"
#include "loader/LoadReport.h"
#include "tools/plom/check/ElementPlaces.h"
#include "tools/plom/check/FileGrowth.h"
#include "tools/plom/check/LineEndCount.h"
#include "tools/plom/check/MappedFile.h"

namespace plomtool {

struct THeaderGroup {
    std::string Group;
    bool IsKey;
    int64_t Offset;
};

struct TSectionVisit {
    int32_t Stage;
    int64_t LineOffset;     // the section's header line
    int64_t Offset;         // its content
    bool Ended = false;     // read to its last element
    int64_t EndReads = 0;   // number reads that met the end of the text
    int64_t EndOffset = -1;
};

struct TPassedLine {
    std::string Text;  // at most plomrule::QuotedLineCap bytes
    bool Cut;
    int64_t Offset;
};

// Lines with text that the section loop passed over right after a section
// had read its count of elements, up to the next section or header-like line.
struct TLinesAfterSection {
    int32_t Stage;
    int64_t Lines = 0;
    TPassedLine First;
};

// The report the loader fills. Passed-over lines are kept only when they
// look like a section header; the rest are only counted.
class TLoadLog : public TLoadReport {
public:
    static constexpr size_t HeaderLikeKept = 1000;
    std::vector<THeaderGroup> Groups;
    std::vector<TSectionVisit> Sections;
    std::vector<TPassedLine> HeaderLike;  // the first HeaderLikeKept of them
    int64_t HeaderLikeCount = 0;          // all of them
    std::vector<TLinesAfterSection> AfterSections;
    int64_t PassedOver = 0;

    void HeaderGroup(std::string_view group, bool isKey, int64_t offset) override;
    void SectionBegins(int32_t stage, int64_t lineOffset, int64_t offset) override;
    void SectionEnds(int32_t stage, int64_t endReads, int64_t offset) override;
    void LinePassedOver(std::string_view line, int64_t offset) override;

    // The visits of one section, in file order.
    std::vector<const TSectionVisit*> VisitsOf(int32_t stage) const;

private:
    int32_t endedStage_ = 0;  // the section that ended last, until another line begins one
    bool runOpen_ = false;    // AfterSections.back() counts the lines after it
};

struct TCheckedLoad {
    std::string Path;  // "-": standard input
    int32_t Result = -1;
    TLoadLog Log;
    TElementPlaces Places;
    // The file as read: all of it, or up to a read that failed, or for a load
    // that stopped early what it read and at most a mebibyte more. Seen in
    // the file's mapping where there is one, else in a copy.
    std::string_view Bytes() const {
        return Mapped.Data() ? std::string_view(Mapped.Data(), static_cast<size_t>(MappedRead)) : Copy;
    }
    std::string Copy;
    TMappedFile Mapped;
    int64_t MappedRead = 0;
    // The line ends of Bytes(), counted as the reads brought them (while
    // they were in the cache), where EndsCounted.
    TLineEndCount Ends;
    bool EndsCounted = false;
    int64_t FileSize = 0;  // the file's size where it is known, else Bytes().size()
    uint32_t SeedBefore = 0;  // the colour generator's seed around the load
    uint32_t SeedAfter = 0;
};

// Loads path into model (a new record); the caller releases it. A file that
// cannot be opened is tried once more by name, so that the loader itself
// says why.
// A file still being written is read as it grows (growing, not null): its
// size is not known, and the end of what it holds so far is not its end.
void ReadChecked(const std::string& path, TTriStrips& model, TCheckedLoad& load,
                 int32_t blockSize = TLineReader::DefaultBlockSize, TFileGrowth* growing = nullptr);

}  // namespace plomtool
