// Byte and text functions on zero-terminated single-byte (Windows-1252) text.
#pragma once
#include <cstddef>
#include <cstdint>

// --- bytes ---
void MemCopy(void* dest, const void* src, size_t n);     // forward copy
void MemMove(void* dest, const void* src, size_t n);     // right for overlapping ranges
void MemSwap(void* a, void* b, size_t n);                // exchanges two ranges
void MemZero(void* dest, size_t n);
// Copies n bytes and writes a terminator behind them; returns dest.
char* TextCopyN(char* dest, const char* src, size_t n);

// --- texts ---
// Difference of the first differing bytes as signed chars; 0 when equal.
int TextCompare(const char* a, const char* b);
int TextCompareNoCase(const char* a, const char* b);
// 0 when the prefix is empty or the text begins with it, else the first difference.
int TextPrefix(const char* text, const char* prefix);
int TextPrefixNoCase(const char* text, const char* prefix);
char* TextCopy(char* dest, const char* src);              // with the terminator; returns dest
size_t TextLength(const char* text);
// Start of the (n+1)-th text of a list of zero-terminated texts.
const char* TextSkip(const char* multi, size_t n);
inline char* TextSkip(char* multi, size_t n) {
    return const_cast<char*>(TextSkip(static_cast<const char*>(multi), n));
}

// Digits of value in base (0-9, then lower-case letters); with negative set the value is negated
// first and "-" leads. Terminates dest, stores the length when asked, returns dest.
char* IntToText(char* dest, uint32_t value, unsigned base, bool negative = false,
                size_t* length = nullptr);
// Up to 8 hexadecimal digits from the start; a ninth is ignored. 0 when there is none.
uint32_t HexToInt(const char* text);
// Optional "-", then decimal digits up to the first non-digit. No spaces, no overflow check.
int32_t DecToInt(const char* text);

char ClosingBracket(char c);                 // "]" for "[", ")" "}" ">" alike; else c itself
void TextReverse(char* text, size_t n);      // reverses n bytes in place

// Single-character case mapping by the Windows-1252 tables.
char CharLower(char c);
char CharUpper(char c);
