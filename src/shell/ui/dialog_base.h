// What the shell's small modal windows share: their owner, a frame centred over it, buttons
// that report to the frame, the texts by number with an English fallback, and the modal run.
#pragma once
#include <cstdint>

#include "gui/button.h"
#include "gui/frame.h"

// The owner of a picker: the window on top of the owner stack; none for the desktop.
Frame* DialogOwner();

// A frame of the class, `width` by `height` (client area), centred over the owner (or the
// screen) and titled; sizable frames get the system's resize border.
Frame* MakeDialogFrame(const ClassDesc* cls, Frame* owner, const char* title, int32_t width, int32_t height,
                       bool sizable = false);
// Runs the dialog modal to its owner, on the owner stack while it shows (the message boxes it
// shows are its own); answers the EndModal value (0: closed without one).
uintptr_t RunDialog(Frame* dialog, Frame* owner);

// A push button that sends `command` to the dialog frame (btn::Default: Enter, btn::Cancel: Escape).
Button* DialogButton(Window* parent, Frame* dialog, int32_t l, int32_t t, int32_t w, int32_t h, const char* text,
                     uint32_t command, uint32_t flags = 0);

// False for OK and Cancel that reach a dialog after it closed (a key still on its way): they
// must not end it twice.
inline bool EndsOpenDialog(Frame* f, uint32_t command) {
    return !(command == 10347 || command == 10346) || (f->frameState & fs::Modal);
}

// The rows of a dialog's list: the list asks its source, and the source asks the dialog with
// the number of the list it serves (dlgmsg::Rows, dlgmsg::Cell); the list's commands go on to
// the dialog as they are.
namespace dlgmsg {
constexpr uint16_t Rows = 10790;    // 1: list number; answers the row count
constexpr uint16_t Cell = 10791;    // 1: list number, 2: row, 3: column; answers the cell
}  // namespace dlgmsg
Object* MakeRowSource(Frame* dialog, uint32_t listNumber);

// UI text n, or the English fallback when the program has none.
const char* DialogText(unsigned n, const char* fallback);

// The dialogs' own texts (the language files hold them).
namespace dlgtext {
constexpr unsigned Ok = 13, Cancel = 621, EditText = 647, ChooseFolder = 587, ChooseFile = 588, ChooseFont = 637,
                   ChooseColour = 638;
constexpr unsigned Folder = 1400, FileName = 1401, FileType = 1402, Open = 1403, Save = 1404, Choose = 1405,
                   Up = 1406, NewFolder = 1407, Places = 1408, Home = 1409, Name = 1410, Size = 1411,
                   Modified = 1412, AskCreate = 1413, AskReplace = 1414, TooLong = 1415, NoFolder = 1416,
                   FolderName = 1417, CannotCreate = 1418, BasicColours = 1419, Red = 1420, Green = 1421,
                   Blue = 1422, Hue = 1423, Saturation = 1424, Value = 1425, Colour = 1426, FontFace = 1427,
                   FontStyle = 1428, FontSize = 1429, Sample = 1430, Regular = 1431, Bold = 1432, Italic = 1433,
                   BoldItalic = 1434, SampleText = 1435, UpHint = 1436, HexColour = 1437, NoFile = 1438,
                   Byte = 1439, Bytes = 1440;
}  // namespace dlgtext

// Commands of the dialogs' buttons (answered by the dialog frames).
namespace dlgcmd {
constexpr uint32_t Ok = 10347, Cancel = 10346;
}  // namespace dlgcmd
