#pragma once
// The files an import may read: the input itself and files in its folder or
// below. A reference that leads elsewhere (an absolute name, "..", a link out
// of the folder) is not opened, and the first one is kept so that the import
// can end naming it. Every other file opened is told of, with its size.
#include <assimp/DefaultIOSystem.h>

#include <cstdint>
#include <functional>
#include <string>

namespace convert {

class TConfinedIoSystem : public Assimp::DefaultIOSystem {
public:
    // confine false: every file may be read. opened hears of each file
    // opened besides the input, with its size.
    TConfinedIoSystem(const std::string& inputName, bool confine, std::function<void(uint64_t)> opened);

    using DefaultIOSystem::Exists;
    using DefaultIOSystem::Open;
    bool Exists(const char* file) const override;
    Assimp::IOStream* Open(const char* file, const char* mode) override;

    // The first reference refused, as the file gave it (the input's folder,
    // which importers put before it, taken off); empty when none was.
    const std::string& Refused() const { return refused_; }

private:
    bool Allowed(const char* file) const;

    std::string input_;
    bool confine_;
    std::function<void(uint64_t)> opened_;
    std::string given_;   // the input's folder as named, with a closing '/'
    std::string folder_;  // the input's folder, resolved, with a closing '/'
    mutable std::string refused_;
};

}  // namespace convert
