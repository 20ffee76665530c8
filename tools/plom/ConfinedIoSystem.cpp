/*
 * Decides for each file an importer asks for whether it may be opened. Exists and Open both go
 * through Allowed, which compares resolved names, so that links and ".." count by where they lead.
 * Open turns down modes that write before it asks.
 */
#include "tools/plom/ConfinedIoSystem.h"

#include <assimp/IOStream.hpp>

#include <cstring>
#include <utility>

#include "tools/plom/ResolvedName.h"

namespace convert {

TConfinedIoSystem::TConfinedIoSystem(const std::string& inputName, bool confine,
                                     std::function<void(uint64_t)> opened)
    : input_(inputName), confine_(confine), opened_(std::move(opened)) {
    const size_t slash = LastSeparator(inputName);
    given_ = slash == std::string::npos ? "./" : inputName.substr(0, slash + 1);
    folder_ = ResolvedName(slash == std::string::npos ? "." : slash == 0 ? inputName.substr(0, 1) : inputName.substr(0, slash + 1));
    // The closing '/' makes the prefix test in Allowed end at a folder's name: with "/a/b/" the
    // file "/a/bc/x" does not match.
    if (folder_.empty() || folder_.back() != '/') folder_ += '/';
}

bool TConfinedIoSystem::Allowed(const char* file) const {
    // The input itself passes by its exact name, even when it is a link out of the folder.
    if (!confine_ || input_ == file) return true;
    const std::string real = ResolvedName(file);
    // What does not exist cannot be read: the library's own failure says so.
    if (real.empty()) return true;
    if (real.compare(0, folder_.size(), folder_) == 0) return true;
    if (refused_.empty()) {
        refused_ = file;
        if (refused_.compare(0, given_.size(), given_) == 0 && refused_.size() > given_.size())
            refused_.erase(0, given_.size());
    }
    return false;
}

bool TConfinedIoSystem::Exists(const char* file) const {
    return Allowed(file) && DefaultIOSystem::Exists(file);
}

Assimp::IOStream* TConfinedIoSystem::Open(const char* file, const char* mode) {
    if (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')) {
        if (refused_.empty()) refused_ = file;  // an import writes nothing
        return nullptr;
    }
    if (!Allowed(file)) return nullptr;
    Assimp::IOStream* stream = DefaultIOSystem::Open(file, mode);
    if (stream && opened_ && input_ != file) opened_(stream->FileSize());
    return stream;
}

}  // namespace convert
