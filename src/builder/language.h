// The program's files that go into every setup: the language files of the installer texts and
// the uninstall text numbers of the installer engine.
#pragma once
#include <cstdint>
#include <string>

// The program's folder (default: the folder of the running program; tests point it elsewhere).
void SetBuildProgramFolder(const char* folder);
const char* BuildProgramFolder();

struct LanguageFiles;
// Opens "Language\english.ln" of the program's folder, the base of every language.
LanguageFiles* LanguageFilesOpen();
void LanguageFilesClose(LanguageFiles* f);
// The number of leading texts that are the installer's own ("Count" of english.ln, 8 bits).
uint32_t LanguageTextCount(LanguageFiles* f);
// Chooses "Language\" + entry of the program's folder; a missing file has no keys.
void LanguageSelect(LanguageFiles* f, const char* entry);
// Key k of the chosen file; missing: the program's own text k (its text table when one is
// installed, SetBuildTextLookup), else the English file's.
const char* LanguageText(LanguageFiles* f, uint32_t k);

// The path of "Language\" + name in the program's folder.
std::string LanguageFilePath(const char* name);
// Whether that file exists (the script check's question; the context is unused).
bool LanguageFileExists(void* context, const char* name);

// The nonzero and zero numbers of section "Numbers" of "Resource\uninstal.num", in line order;
// none when the file is missing. The block stays valid until the next call.
const int32_t* UninstallNumbers(uint32_t* count);
