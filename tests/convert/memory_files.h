#pragma once
// The readers' tests read from memory: files by name, the input and what it
// names, and what a read gave.
#include <assimp/IOSystem.hpp>
#include <assimp/MemoryIOWrapper.h>

#include <map>
#include <string>

#include "tools/plom/convert/import/SceneImport.h"

namespace convert_test {

class TMemoryFiles : public Assimp::IOSystem {
public:
    std::map<std::string, std::string> Files;
    bool Exists(const char* name) const override { return Files.count(name) != 0; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* name, const char*) override {
        const auto f = Files.find(name);
        if (f == Files.end()) return nullptr;
        return new Assimp::MemoryIOStream(reinterpret_cast<const uint8_t*>(f->second.data()), f->second.size());
    }
    void Close(Assimp::IOStream* s) override { delete s; }
};

struct TRead {
    bool Ok = false;
    std::string Error;
    convert::TImported Mesh;
};

}  // namespace convert_test
