/*
 * Tells from a file's name, or from its first bytes, which format it has, and lists the formats
 * for the user. Extension yields the lower-case form that ReadsFormat compares with "plom" before
 * it asks Assimp, and WithoutExtension cuts by the length Extension returns. BeginsAsPlom is the
 * one that opens the file.
 */
#include "tools/plom/convert/ConvertFormats.h"

#include <assimp/Importer.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

#include "loader/PlomWords.h"
#include "tools/plom/system/NameSeparator.h"
#include "tools/plom/convert/export/SceneExport.h"
#include "tools/plom/system/FileNames.h"
#include "tools/plom/system/ConsoleText.h"

namespace convert {
namespace {

// Only ASCII letters change, whatever the locale, so the other bytes of a UTF-8 name stay as they
// are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The library's extensions, from its list "*.3ds;*.obj;...".
std::vector<std::string> ImportExtensions() {
    std::string list;
    Assimp::Importer().GetExtensionList(list);
    std::vector<std::string> names;
    size_t at = 0;
    // For "*.3ds;*.obj" the ends are 5 and 11; at then becomes 12, past the size, which ends the
    // loop.
    while (at < list.size()) {
        size_t end = list.find(';', at);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(at, end - at);
        if (name.rfind("*.", 0) == 0) name.erase(0, 2);
        if (!name.empty()) names.push_back(Lower(name));
        at = end + 1;
    }
    // unique drops only equal neighbours, so the names must be sorted first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Words after a label, wrapped below their first.
void PrintWrapped(std::FILE* out, const char* label, const std::vector<std::string>& words) {
    const size_t indent = std::strlen(label);
    plomsys::Put(label, out);
    size_t column = indent;
    for (const std::string& w : words) {
        // After a 15-character label, sixteen three-letter words end at column 79 and the next one
        // wraps. The first word of a row is never wrapped, however long, so no row stays empty.
        if (column > indent && column + 1 + w.size() > 79) {
            plomsys::Print(out, "\n%*s", static_cast<int>(indent), "");
            column = indent;
        }
        plomsys::Print(out, " %s", w.c_str());
        column += 1 + w.size();
    }
    plomsys::Put("\n", out);
}

}  // namespace

std::string Extension(const std::string& name) {
    const size_t slash = plomsys::LastSeparator(name);
    const size_t dot = name.rfind('.');
    // A dot in a folder's name starts no extension: "v1.2/mesh" gives "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(name.substr(dot + 1));
}

std::string BaseName(const std::string& name) {
    const size_t slash = plomsys::LastSeparator(name);
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
    const std::string ext = Extension(name);
    // "mesh." has an empty extension, yet its dot goes too: 5 - 0 - 1 leaves "mesh".
    return ext.empty() && (name.empty() || name.back() != '.') ? name : name.substr(0, name.size() - ext.size() - 1);
}

bool ReadsFormat(const std::string& extension) {
    return extension == "plom" || (!extension.empty() && Assimp::Importer().IsExtensionSupported(extension));
}

bool BeginsAsPlom(const std::string& path) {
    // A FIFO or a device is not looked into: reading would take its bytes.
    plomsys::TFileFacts facts;
    if (!plomsys::FactsOf(path, facts) || !facts.Regular) return false;
    std::FILE* f = plomsys::OpenFile(path, "rb");
    if (!f) return false;
    const size_t length = std::strlen(plomword::InfoLine);
    std::string head(length, '\0');
    // A file shorter than the info line leaves a shorter head, which cannot match.
    head.resize(std::fread(&head[0], 1, length, f));
    std::fclose(f);
    return Lower(head) == plomword::InfoLine;
}

void PrintFormats(std::FILE* out) {
    PrintWrapped(out, "into PLOM from:", ImportExtensions());
    std::vector<std::string> written;
    for (const char* e : ExportExtensions()) written.push_back(e);
    PrintWrapped(out, "out of PLOM to:", written);
}

}  // namespace convert
