#pragma once
// The files an import may read: the input itself and files in its folder or
// below. A reference that leads elsewhere (an absolute name, "..", a link out
// of the folder) is not opened, and the first one is kept so that the import
// can end naming it.
#include <assimp/DefaultIOSystem.h>

#include <string>

namespace convert {

class TConfinedIoSystem : public Assimp::DefaultIOSystem {
public:
    explicit TConfinedIoSystem(const std::string& inputName);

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
    std::string given_;   // the input's folder as named, with a closing '/'
    std::string folder_;  // the input's folder, resolved, with a closing '/'
    mutable std::string refused_;
};

}  // namespace convert
