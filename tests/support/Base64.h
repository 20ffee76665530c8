#pragma once
// Bytes as base64, for the data URIs of the glTF files the tests make.
#include <cstdint>
#include <string>

namespace plomtest {

inline std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 2]));
        const size_t left = bytes.size() - i;
        text += digits[(n >> 18) & 63];
        text += digits[(n >> 12) & 63];
        text += left > 1 ? digits[(n >> 6) & 63] : '=';
        text += left > 2 ? digits[n & 63] : '=';
    }
    return text;
}

}  // namespace plomtest
