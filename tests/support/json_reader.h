/*
 * Reads JSON by recursive descent with one cursor over one text. Valid() asks Value(), which picks
 * a reader by the next character, and Object() and Array() call back into Value() for what they
 * hold. Each reader moves the cursor past what it accepts; the first violation returns false
 * straight up through the callers, with no backing up. String() serves keys and values alike and
 * collects their decoded bytes as it goes.
 */
#pragma once
// A strict reader of JSON text (RFC 8259) for the tests: whether a report is
// valid, and the bytes of its strings, each \uDC80..\uDCFF turned back into
// its byte as the report's documentation says.
#include <cstdint>
#include <string>
#include <vector>

namespace plomtest {

class JsonReader {
public:
    // The text is held by reference, so it must outlive the reader.
    explicit JsonReader(const std::string& text) : s_(text) {}

    // True when the whole text is one JSON value; Strings() holds the bytes of
    // every string read, keys included, in order.
    bool Valid() {
        // The cursor is not reset here, so a reader is good for one call.
        Blanks();
        if (!Value()) return false;
        Blanks();
        // Whatever is left over makes the text invalid: in 01 the number ends after the 0, and the
        // 1 fails here.
        return i_ == s_.size();
    }
    const std::vector<std::string>& Strings() const { return strings_; }

private:
    void Blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Blanks are skipped even when the character is not there and false is returned.
    bool Take(char c) {
        Blanks();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    bool Word(const char* w) {
        const std::string word = w;
        if (s_.compare(i_, word.size(), word) != 0) return false;
        i_ += word.size();
        return true;
    }
    bool Value() {
        Blanks();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return Object();
        if (c == '[') return Array();
        if (c == '"') return String();
        if (c == 't') return Word("true");
        if (c == 'f') return Word("false");
        if (c == 'n') return Word("null");
        // Any other character ends up here and is refused if no number starts with it. That is how
        // [1,] fails: after the comma Value() meets the bracket.
        return Number();
    }
    bool Object() {
        ++i_;
        if (Take('}')) return true;
        do {
            Blanks();
            // After a comma a key is required, so a trailing comma before the brace fails.
            if (!String() || !Take(':') || !Value()) return false;
        } while (Take(','));
        return Take('}');
    }
    bool Array() {
        ++i_;
        if (Take(']')) return true;
        do {
            if (!Value()) return false;
        } while (Take(','));
        return Take(']');
    }
    bool Number() {
        const size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        auto digits = [&] {
            const size_t from = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
            return i_ > from;
        };
        // A leading 0 stands alone; further digits are left for the caller to trip over.
        if (i_ < s_.size() && s_[i_] == '0') ++i_;
        else if (!digits()) return false;
        // The comma operator steps over the point first, then at least one digit must follow, so
        // 1. is refused.
        if (i_ < s_.size() && s_[i_] == '.' && (++i_, !digits())) return false;
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return false;
        }
        return i_ > start;
    }
    bool Hex4(uint32_t& v) {
        if (i_ + 4 > s_.size()) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = s_[i_++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f') v |= uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= uint32_t(h - 'A' + 10);
            else return false;
        }
        return true;
    }
    // Appends cp as UTF-8: 0xE9 becomes the two bytes C3 A9.
    static void Utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    bool String() {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        ++i_;
        std::string bytes;
        while (i_ < s_.size() && s_[i_] != '"') {
            // Unsigned, since with a signed char the bytes from 0x80 up would be negative and
            // count as control characters.
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c < 0x20) return false;
            if (c != '\\') {
                bytes += char(c);
                ++i_;
                continue;
            }
            if (++i_ >= s_.size()) return false;
            const char e = s_[i_++];
            uint32_t cp = 0;
            switch (e) {
                case '"': case '\\': case '/': bytes += e; break;
                case 'b': bytes += '\b'; break;
                case 'f': bytes += '\f'; break;
                case 'n': bytes += '\n'; break;
                case 'r': bytes += '\r'; break;
                case 't': bytes += '\t'; break;
                case 'u':
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xDC80 && cp <= 0xDCFF) bytes += char(cp - 0xDC00);  // an escaped byte
                    else Utf8(bytes, cp);
                    break;
                default: return false;
            }
        }
        if (i_ >= s_.size()) return false;
        ++i_;
        // Stored at the closing quote, so a key comes before the strings of its value; it stays
        // stored if the text fails later.
        strings_.push_back(bytes);
        return true;
    }

    const std::string& s_;
    size_t i_ = 0;
    std::vector<std::string> strings_;
};

}  // namespace plomtest
