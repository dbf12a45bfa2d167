// The shell's start-up state: the resource store with the settings, the interface texts, and
// the link from the project files to both.
#pragma once
#include <cstdint>

#include "shell/resource_store.h"
#include "shell/text_table.h"

// Opens the resource store for the program at `programPath` (none: the running program) and
// loads the texts in the language of setting 1001. The application object must be started.
void ShellStart(const char* programPath = nullptr);
void ShellStop();

// Told each time a project was opened (the main window shows it); none: nothing is told.
void SetProjectOpenedHook(void (*opened)());

ResourceStore* Resources();
TextTable* Texts();
// UI text n; "" when no language file has it.
const char* UiText(uint32_t n);
// The same, none when no language file has it (the builder's text lookup).
const char* UiTextOrNone(uint16_t n);

// Settings of the resource store (Part of the shell state, user.tvx).
constexpr uint16_t kSettingLanguage = 1001;
constexpr uint16_t kSettingProject = 1002;
constexpr uint16_t kSettingLastFolder = 1003;
