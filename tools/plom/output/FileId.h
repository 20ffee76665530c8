#pragma once
// Which file a name stands for, whatever the name: the same file under two
// names (a link, "./", a hard link) has one id.
#include <cstdint>

namespace plomoutput {

struct TFileId {
    uint64_t Device = 0, Inode = 0;  // Windows: volume serial and file index
    friend bool operator==(const TFileId& a, const TFileId& b) { return a.Device == b.Device && a.Inode == b.Inode; }
    friend bool operator!=(const TFileId& a, const TFileId& b) { return !(a == b); }
    friend bool operator<(const TFileId& a, const TFileId& b) {
        return a.Device != b.Device ? a.Device < b.Device : a.Inode < b.Inode;
    }
};

}  // namespace plomoutput
