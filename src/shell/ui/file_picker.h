// The file picker (open and save) and the folder picker: one modal window with the places (the
// home folder and the drives), a folder path that takes a typed path, the folder's entries in
// columns that sort by a click on their header, a name field that finds what is typed, and the
// filters by number. The result is written into the caller's 260-byte buffer: one path, or with
// several files the folder, each name and a last zero byte (file_choice.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct Frame;

enum class PickerMode : uint8_t { Open, Save, Folder };

struct PickerRequest {
    PickerMode mode = PickerMode::Open;
    uint32_t filter = 3;        // 0 to 6, file_list.h
    unsigned title = 0;         // UI text of the title; 0 the mode's own
    bool several = false;       // open: Ctrl and Shift choose several files
    std::string startFolder;    // "" the last folder (setting 1003), else the current folder
};

// Runs the picker; true when the user confirmed, and then `buffer` holds the choice (the
// folder of the choice becomes setting 1003 when the shell's settings are open; the folder
// picker leaves it). Cancel or closing writes nothing.
bool RunFilePicker(Frame* owner, const PickerRequest& request, char* buffer, size_t size);

// The shell's operations: the picker owned by the top of the owner stack.
bool PickFile(char* buffer, bool save, uint32_t filter, unsigned titleText, bool several);
bool PickFolder(char* buffer, unsigned titleText);
// Fills a page field's text from the picker for opening; true when it changed.
bool PickFileForField(std::string& field, uint32_t filter, unsigned titleText);
