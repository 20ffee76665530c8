#pragma once
// Which file a name stands for, whatever the name: the same file under two
// names (a link, "./", a hard link) has one id.
#include <cstdint>
#include <cstdio>
#include <string>

namespace plomoutput {

struct TFileId {
    uint64_t Device = 0, Inode = 0;  // Windows: volume serial and file index
    friend bool operator==(const TFileId& a, const TFileId& b) { return a.Device == b.Device && a.Inode == b.Inode; }
    friend bool operator!=(const TFileId& a, const TFileId& b) { return !(a == b); }
    friend bool operator<(const TFileId& a, const TFileId& b) {
        return a.Device != b.Device ? a.Device < b.Device : a.Inode < b.Inode;
    }
};

// The file name stands for now, through links; false when there is none.
bool FileIdOf(const std::string& name, TFileId& id);
// The file an open stream reads, and its size; false when the system does
// not say.
bool FileIdOf(std::FILE* file, TFileId& id, uint64_t& size);

}  // namespace plomoutput
