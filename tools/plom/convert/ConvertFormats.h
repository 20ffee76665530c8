#pragma once
// The formats `plom convert` reads and writes, and the file names it derives
// them from.
#include <cstdio>
#include <string>

namespace convert {

// The extension of a file name in lower case ("" when it has none).
std::string Extension(const std::string& name);
// The name without its folder.
std::string BaseName(const std::string& name);
// The name without its extension (folder kept).
std::string WithoutExtension(const std::string& name);

// Whether convert reads files of this extension: PLOM, or one the Open Asset
// Import Library knows.
bool ReadsFormat(const std::string& extension);

// Whether the file's text begins as PLOM does (its info line, letter case
// aside): a PLOM file saved as .txt, or under no extension, is PLOM.
bool BeginsAsPlom(const std::string& path);

// What convert reads into PLOM and writes out of it (--list-formats).
void PrintFormats(std::FILE* out);

}  // namespace convert
