// Stand-in lists, tokenizer and number text. Tokens are runs of digits, runs of
// letters, or single other characters; blanks separate them. The kinds the library
// asks for: HostTokenAny, HostTokenNumber, HostTokenPunctuation.
#include <cctype>
#include <new>
#include <string>
#include <vector>

#include "kvvm70/kvvm70.h"

// Holds bare pointers in the order they were appended. What they point to is neither copied nor
// freed here.
struct HostList {
    std::vector<void*> items;
};

struct HostTokenizer {
    std::string text;
    size_t position = 0;
    // A stack that is emptied before more text is read: the token pushed last comes out first.
    std::vector<std::string> pushedBack;
    // Backs the pointer that HostTokenizerNext returns. The next successful read replaces it, and
    // so does HostTokenizerPeekIs, so a caller that needs a token longer must copy it.
    std::string current;
};

namespace {

constexpr int TokenAny = 0;
constexpr int TokenNumber = 1;
constexpr int TokenPunctuation = 2;

// The cast matters: a negative char passed to isdigit is undefined behaviour.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Splits "12ab -3.5" into 12, ab, -, 3, . and 5. The position is advanced through a reference, and
// an empty string means the end of the text.
std::string ReadToken(HostTokenizer* t) {
    const std::string& s = t->text;
    size_t& p = t->position;
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    if (p >= s.size()) return {};
    const size_t start = p;
    if (IsDigit(s[p]))
        while (p < s.size() && IsDigit(s[p])) ++p;
    else if (IsAlpha(s[p]))
        while (p < s.size() && IsAlpha(s[p])) ++p;
    else
        ++p;
    return s.substr(start, p - start);
}

// The first character decides, which is enough because ReadToken does not mix digits and letters
// in one token. An empty token fits no kind, and an unknown kind accepts every other token.
bool OfKind(const std::string& token, int kind) {
    if (token.empty()) return false;
    switch (kind) {
        case TokenNumber:
            return IsDigit(token[0]);
        case TokenPunctuation:
            return !IsDigit(token[0]) && !IsAlpha(token[0]);
        default:
            return true;
    }
}

}  // namespace

extern "C" HostList* WINAPI HostListCreate(HostHeap*, HostOwner) { return new (std::nothrow) HostList; }

extern "C" int WINAPI HostListAppend(HostList* list, void* item) {
    if (!list) return 0;
    list->items.push_back(item);
    return 1;
}

// The text is copied, so the caller's buffer may go. Null text gives a tokenizer that is at its
// end from the start.
extern "C" HostTokenizer* WINAPI HostTokenizerCreate(HostHeap*, HostOwner, const char* text) {
    auto* tokenizer = new (std::nothrow) HostTokenizer;
    if (tokenizer && text) tokenizer->text = text;
    return tokenizer;
}

extern "C" const char* WINAPI HostTokenizerNext(HostTokenizer* tokenizer, int kind) {
    if (!tokenizer) return nullptr;
    std::string token;
    if (!tokenizer->pushedBack.empty()) {
        token = tokenizer->pushedBack.back();
        tokenizer->pushedBack.pop_back();
    } else {
        token = ReadToken(tokenizer);
    }
    // A token of the wrong kind goes back on the stack, so the caller can ask again for another
    // kind: on "12 ab", asking for punctuation gives null and asking for a number then gives 12.
    // Null therefore means either a mismatch or the end.
    if (!OfKind(token, kind == TokenAny ? TokenAny : kind)) {
        if (!token.empty()) tokenizer->pushedBack.push_back(token);
        return nullptr;
    }
    tokenizer->current = token;
    return tokenizer->current.c_str();
}

// Takes the token through HostTokenizerNext and pushes it back, so the next read sees it again. At
// the end the answer is 0 for each kind.
extern "C" int WINAPI HostTokenizerPeekIs(HostTokenizer* tokenizer, int kind) {
    if (!tokenizer) return 0;
    const char* token = HostTokenizerNext(tokenizer, TokenAny);
    if (!token) return 0;
    const std::string copy = token;
    tokenizer->pushedBack.push_back(copy);
    return OfKind(copy, kind) ? 1 : 0;
}

// To give back several tokens, start with the last one read, or they return in reverse order. The
// token is copied.
extern "C" void WINAPI HostTokenizerUnget(HostTokenizer* tokenizer, const char* token, int) {
    if (tokenizer && token) tokenizer->pushedBack.emplace_back(token);
}

// Pointers obtained from HostTokenizerNext die with the tokenizer; null is accepted.
extern "C" void WINAPI HostTokenizerFree(HostTokenizer* tokenizer) { delete tokenizer; }

// Keeps an optional sign, the digits and one decimal point; drops group separators.
extern "C" int WINAPI HostNormalizeNumberText(char* destination, const char* source) {
    if (!destination) return 0;
    // Doubles as the write index and the test for a leading sign, so a sign after the first kept
    // character is dropped. The destination needs room for the source and its terminator.
    int length = 0;
    bool point = false;
    for (const char* c = source; c && *c; ++c) {
        if (((*c == '-' || *c == '+') && length == 0) || IsDigit(*c))
            destination[length++] = *c;
        else if ((*c == '.' || *c == ',') && !point) {
            // Either mark is written as a point: "1 234,5" becomes "1234.5", with length 6.
            destination[length++] = '.';
            point = true;
        }
    }
    destination[length] = '\0';
    return length;
}

// Any module the process can find may be loaded; the host's own policy is not modelled.
extern "C" int WINAPI HostCheckModule(const char* moduleFile) {
    if (!moduleFile || !*moduleFile) return 0;
    char path[MAX_PATH];
    // No default extension is given, so the name must carry its own. Only whether the file was
    // found matters; the path is not used.
    return SearchPathA(nullptr, moduleFile, nullptr, MAX_PATH, path, nullptr) ? 1 : 0;
}
