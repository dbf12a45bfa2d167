/*
 * Replaces and frees owned texts; TextSet copies before freeing the old block, so text may alias
 * field.
 */
#include "gui/owned.h"

#include "base/text.h"

void TextSet(char*& field, const char* text) {
    char* old = field;
    size_t n = text ? TextLength(text) : 0;
    field = static_cast<char*>(MemAlloc(n + 1));
    if (n) TextCopyN(field, text, n);
    if (old) MemFree(old);
}

void TextFree(char*& field) {
    if (field) MemFree(field);
    field = nullptr;
}
