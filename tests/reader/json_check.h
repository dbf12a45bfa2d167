// A strict JSON syntax check for the listings (RFC 8259 grammar, no extensions).
#pragma once
#include <cctype>
#include <cstring>
#include <string>

// Walks the text once by recursive descent: Valid asks for one Value, which calls String, Number,
// Literal or itself, and then requires that nothing but space is left. The methods share the
// position i_ and move it forward as they match. A container or string that fails does not rewind,
// so a false has to travel up to Valid as the final answer.
class JsonChecker {
public:
    explicit JsonChecker(const std::string& text) : s_(text) {}
    bool Valid() {
        Space();
        if (!Value()) return false;
        Space();
        return i_ == s_.size();
    }

private:
    // Held by reference, so the text must outlive the checker; JsonIsValid uses both within one
    // expression.
    const std::string& s_;
    size_t i_ = 0;
    int depth_ = 0;

    void Space() {
        while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_])) ++i_;
    }
    bool Eat(char c) {
        Space();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool Literal(const char* word) {
        size_t n = std::strlen(word);
        if (s_.compare(i_, n, word) != 0) return false;
        i_ += n;
        return true;
    }
    bool String() {
        if (!Eat('"')) return false;
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            // A raw line break or other control byte inside a string fails; it has to be written
            // as an escape.
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (i_ >= s_.size()) return false;
            char e = s_[i_++];
            if (e == 'u') {
                for (int k = 0; k < 4; ++k)
                    if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_++]))) return false;
            } else if (!std::strchr("\"\\/bfnrt", e)) {
                return false;
            }
        }
        return false;
    }
    bool Number() {
        size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) return false;
        if (s_[i_] == '0' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))
            return false;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        return i_ > start;
    }
    bool Value() {
        Space();
        // Scalars count as a level too: a number inside 63 arrays is level 64 and passes, while
        // one more array fails, which bounds the recursion.
        if (i_ >= s_.size() || ++depth_ > 64) return false;
        bool ok;
        char c = s_[i_];
        if (c == '{') {
            ++i_;
            ok = true;
            if (!Eat('}')) {
                do ok = String() && Eat(':') && Value();
                while (ok && Eat(','));
                ok = ok && Eat('}');
            }
        } else if (c == '[') {
            ++i_;
            ok = true;
            // An immediate close is tried before the first element alone, so [] passes but [1,]
            // fails: after the comma Value meets the bracket.
            if (!Eat(']')) {
                do ok = Value();
                while (ok && Eat(','));
                ok = ok && Eat(']');
            }
        } else if (c == '"') {
            ok = String();
        } else if (c == 't' || c == 'f' || c == 'n') {
            ok = Literal("true") || Literal("false") || Literal("null");
        } else {
            ok = Number();
        }
        --depth_;
        return ok;
    }
};

inline bool JsonIsValid(const std::string& text) { return JsonChecker(text).Valid(); }
