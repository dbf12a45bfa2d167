/*
 * Finds the builder's messages and labels by number. TextOf first asks the lookup function the
 * program may have set, and falls back to the built-in English table when there is none or it
 * returns null. Set the lookup before the first text is needed, since texts fetched earlier come
 * from the table.
 */
#include "builder/texts.h"

namespace {

// Null until SetBuildTextLookup is called; the built-in texts alone serve until then.
TextLookup gLookup = nullptr;

struct Default {
    uint16_t number;
    const char* text;
};

// Searched from the top by number, so the order is free, but a number listed twice would give its
// first text. Each "%s" must match what the callers pass: RecordTooLong ends in one because
// Unframed hands BuildFail an empty text for it.
const Default kDefaults[] = {
    {text::CannotEnterFolder, "The folder %s could not be entered."},
    {text::CannotMakeFolder, "The folder %s could not be created."},
    {text::CannotOpen, "The file %s cannot be opened."},
    {text::Close, "Close"},
    {text::CannotCopy, "The file %s could not be copied to %s."},
    {text::CannotStart, "The program %s could not be started."},
    {text::Caption, "Building the setup"},
    {text::Cancel, "Cancel"},
    {text::UnpackedLabel, "Unpacked size:"},
    {text::PackedLabel, "Packed size:"},
    {text::FilesLabel, "Files:"},
    {text::AskCancel, "Do you want to cancel the build?"},
    {text::Finished, "The setup is built."},
    {text::FirstDisk, "Insert the first disk."},
    {text::NextDisk, "Insert the next disk."},
    {text::Starting, "Preparing the build..."},
    {text::PreActions, "Running the actions before the build..."},
    {text::PostActions, "Running the actions after the build..."},
    {text::AskReplace, "The file %s is older than %s. Replace it?"},
    {text::NoFile, "No file was found for %s.\nDo you want to go on with the build?"},
    {text::CannotCreateSetup, "The setup file %s cannot be created."},
    {text::CannotCreate, "The file %s cannot be created."},
    {text::CannotWrite, "The file %s cannot be written."},
    {text::TooLarge, "The file %s is 4 GiB or larger; a setup can hold files below 4 GiB only."},
    {text::RecordTooLong, "A command of the script is too long to be written.%s"},
    {text::FileChanged, "The file %s changed while it was packed."},
    {text::BadVolumeSize, "The volume size %s is too small to hold data."},
    {text::NameDiskTooLong, "The volume name pattern %s is longer than 79 characters."},
    {text::Cancelled, "The build was cancelled.%s"},
    {text::NameNotWindows1252, "The name of %s holds characters that Windows-1252 cannot write; rename the file."},
    {text::SameNameTwice, "%s has the name of the file before it, letter case aside; a setup holds one of them only, so it is left out."},
    {text::TooLongPath, "A path longer than 1023 characters cannot be written whole: %s..."},
    {text::ReportNotWritten, "Warning: the build report %s cannot be written."},
    {text::LinkLoop, "The folder %s leads back to a folder it lies in; it is left out."},
    {text::StubTooSmall, "The unpacker stub %s is too small to hold the fields the setup writes into it."},
    {text::SetupIsSource, "The setup %s would replace a file the build is made from; choose another setup name."},
};

}  // namespace

// Passing null brings back the built-in texts.
void SetBuildTextLookup(TextLookup lookup) { gLookup = lookup; }

// Returns null when no lookup is set, so a caller can tell that from a text.
const char* ProgramText(uint16_t number) { return gLookup ? gLookup(number) : nullptr; }

// Only null leads to the table; an empty text from the lookup is used as it is. A number found in
// neither place gives "", so the result can be printed without a null test.
const char* TextOf(uint16_t number) {
    if (const char* t = ProgramText(number)) return t;
    for (const Default& d : kDefaults)
        if (d.number == number) return d.text;
    return "";
}
