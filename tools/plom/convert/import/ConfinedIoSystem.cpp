#include "tools/plom/convert/import/ConfinedIoSystem.h"

#include <assimp/IOStream.hpp>

#include <cstdio>
#include <cstring>
#include <utility>

#include "tools/plom/system/NameSeparator.h"
#include "tools/plom/system/FileNames.h"

namespace convert {
namespace {

constexpr uint64_t Mebibyte = 1 << 20;

// A file open for reading that tells how far it has been read.
class TReadStream : public Assimp::IOStream {
public:
    TReadStream(std::FILE* file, uint64_t size, plomoutput::TFileId id, TConfinedIoSystem* system)
        : file_(file), size_(size), id_(id), system_(system) {}
    ~TReadStream() override { std::fclose(file_); }

    size_t Read(void* buffer, size_t size, size_t count) override {
        const size_t n = size && count ? std::fread(buffer, size, count, file_) : 0;
        if (system_) {
            const off_t at = ftello(file_);
            if (at > 0) system_->Reached(id_, static_cast<uint64_t>(at));
        }
        return n;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        const int whence = origin == aiOrigin_SET ? SEEK_SET : origin == aiOrigin_CUR ? SEEK_CUR : SEEK_END;
        return fseeko(file_, static_cast<off_t>(offset), whence) == 0 ? aiReturn_SUCCESS : aiReturn_FAILURE;
    }
    size_t Tell() const override { return static_cast<size_t>(ftello(file_)); }
    size_t FileSize() const override { return static_cast<size_t>(size_); }
    void Flush() override {}

private:
    std::FILE* file_;
    uint64_t size_;
    plomoutput::TFileId id_;
    TConfinedIoSystem* system_;  // null for the input, counted by its size
};

bool IsWrite(const char* mode) { return std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'); }

}  // namespace

TConfinedIoSystem::TConfinedIoSystem(const std::string& inputName, bool confine, TFileReadReport read)
    : input_(inputName), confine_(confine), read_(std::move(read)), folder_(new TConfinedFolder(inputName)) {
    // Importers name the files beside the input with its folder before them,
    // "./m//s.obj"'s as "./m/sub/a.mtl".
    size_t end = plomsys::LastSeparator(inputName);
    if (end != std::string::npos) {
        const char separator = inputName[end];
        while (end > 0 && plomsys::IsSeparator(inputName[end - 1])) --end;
        given_ = inputName.substr(0, end) + separator;
    }
    plomoutput::FileIdOf(inputName, inputId_);
}

std::FILE* TConfinedIoSystem::OpenFile(const char* file, plomoutput::TFileId& id, uint64_t& size) const {
    const std::string name = file;
    std::FILE* f = nullptr;
    if (!confine_ || name == input_) {
        f = plomsys::OpenFile(file, "rb");
        if (f) plomoutput::FileIdOf(f, id, size);
        return f;
    }
    // A name that does not start with the input's folder is taken from the
    // folder only when the input has none before it (the current folder);
    // else it would be a name from the current folder, not the input's.
    std::string reference = name;
    bool outside = false;
    if (!given_.empty()) {
        // The folder with either separator after it: importers join with '/'
        // also where the input's name has '\', and add separators of their
        // own (a retried name comes as "folder//file"); after the folder any
        // number of them is one.
        const size_t folder = given_.size() - 1;
        if (name.size() > given_.size() && name.compare(0, folder, given_, 0, folder) == 0 && plomsys::IsSeparator(name[folder])) {
            size_t start = folder;
            while (start < name.size() && plomsys::IsSeparator(name[start])) ++start;
            reference = name.substr(start);
        } else {
            outside = true;
        }
    }
    TConfinedFile opened;
    std::string reason;
    const TConfinedOutcome outcome = outside ? TConfinedOutcome::Outside : folder_->Open(reference, opened, reason);
    if (outcome == TConfinedOutcome::Outside && refused_.empty()) refused_ = reference;
    if (outcome != TConfinedOutcome::Opened) return nullptr;
    id = {opened.Device, opened.Inode};
    size = opened.Size;
    return opened.File;
}

bool TConfinedIoSystem::Exists(const char* file) const {
    plomoutput::TFileId id;
    uint64_t size = 0;
    std::FILE* f = OpenFile(file, id, size);
    if (f) std::fclose(f);
    return f != nullptr;
}

Assimp::IOStream* TConfinedIoSystem::Open(const char* file, const char* mode) {
    if (IsWrite(mode)) {
        if (refused_.empty()) refused_ = file;  // an import writes nothing
        return nullptr;
    }
    plomoutput::TFileId id;
    uint64_t size = 0;
    std::FILE* f = OpenFile(file, id, size);
    if (!f) return nullptr;
    const bool named = input_ != file && id != inputId_;
    if (named) Reached(id, 0);
    return new TReadStream(f, size, id, named ? this : nullptr);
}

void TConfinedIoSystem::Reached(const plomoutput::TFileId& file, uint64_t offset) {
    const auto found = reached_.find(file);
    const bool first = found == reached_.end();
    uint64_t& furthest = first ? reached_[file] : found->second;
    if (!first && offset <= furthest) return;
    // Told again once a MiB more is started, not at every read.
    const bool tell = first || (offset + Mebibyte - 1) / Mebibyte > (furthest + Mebibyte - 1) / Mebibyte;
    furthest = offset;
    if (tell && read_) read_(file, furthest);
}

}  // namespace convert
