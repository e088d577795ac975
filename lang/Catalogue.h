#pragma once
// The tables lang/po2cpp.py makes from the message catalogues; only lang/Lang.cpp reads them.

namespace lang::data {

constexpr int kMaxForms = 6;

struct Entry {
    const char* key;  // the context, '\4', the Japanese text; or the Japanese text alone
    const char* forms[kMaxForms];  // the translation; one per plural form where it has them
};

struct Language {
    const char* code;  // "en"
    const char* name;  // the language's name in itself
    const Entry* entries;  // sorted bytewise by key
    int entryCount;
    int formCount;
    int (*plural)(unsigned long n);  // the plural form a count takes
};

extern const Language kLanguages[];
extern const int kLanguageCount;

}  // namespace lang::data
