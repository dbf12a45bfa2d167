// The project schema: every item of a project store by name, its type and the value of a new
// project (format version 5), and the named cells of the list items' rows. Code reads and writes
// project items through these names only (item::SetupName, files_cell::Source); the numbers
// are the file format and appear here and in the tests that pin the format.
//
// How later tables attach. The schema itself holds what the project is; what shows it lives
// with the code that shows it, keyed by these names:
// - the pages' field table binds each field to its item by name (`item::` in the record's item
//   word); a field of a list item is a list editor and takes the row layout from `cells::`;
// - the list editors' cell display mapping (shell/list_table.cpp) names its columns by cell:
//   column = CellColumn(files_cell::Root), so both tables move together with the format;
// - UI text numbers are named beside the text table (shell/text_table.h), not here.
// New items get a name here and a row in kProjectItems; their upgrade step goes to
// project_items.cpp.
#pragma once
#include <cstdint>

// --- items ---

namespace item {
constexpr uint16_t ProjectPath = 0;          // the project file's own path, set on every load
constexpr uint16_t OutputFolder = 1;
constexpr uint16_t SetupName = 2;            // the setup executable; always given ".exe"
constexpr uint16_t ProgramName = 3;          // install folder, group, uninstall entry, #programname#
constexpr uint16_t Caption = 4;              // of the setup's windows and dialogs
constexpr uint16_t Languages = 5;            // names separated by commas
constexpr uint16_t Uninstall = 6;
constexpr uint16_t DialogPicture = 7;
constexpr uint16_t Background = 8;           // show the background window
constexpr uint16_t BackgroundTitle = 9;      // a text, or a picture when it names a file
constexpr uint16_t BackgroundTitle2 = 10;    // the same for the second line
constexpr uint16_t BackgroundFont = 11;
constexpr uint16_t BackgroundBold = 12;
constexpr uint16_t BackgroundItalic = 13;
constexpr uint16_t LicenceFile = 14;
constexpr uint16_t FolderDialogText = 15;
constexpr uint16_t SourceFolder = 16;        // base of relative paths; its content is installed
constexpr uint16_t OldFiles = 17;            // items 17 to 20 and 24 to 26: unversioned projects
constexpr uint16_t OldIniEntries = 18;
constexpr uint16_t OldRegistry = 19;
constexpr uint16_t OldShortcuts = 20;
constexpr uint16_t ChoicesText = 21;
constexpr uint16_t AfterFile = 22;           // shown after installation, copied into the folder
constexpr uint16_t OfferViewAfterFile = 23;  // the choice of #viewreadme#
constexpr uint16_t OldProgramRoot = 24;
constexpr uint16_t OldProgramFile = 25;
constexpr uint16_t OldProgramAsk = 26;
constexpr uint16_t Version = 27;
constexpr uint16_t SetupIcon = 28;
constexpr uint16_t SfxSetup = 29;
constexpr uint16_t Media = 30;               // media:: index
constexpr uint16_t DiskSize = 31;            // volume size, units of 1000 bytes (decimal text)
constexpr uint16_t FirstDiskReserve = 32;    // kept free on the first volume (decimal text)
constexpr uint16_t Compression = 33;         // compression:: index
constexpr uint16_t Solid = 34;
constexpr uint16_t NotCompress = 35;         // extensions stored without compression
constexpr uint16_t Password = 36;
constexpr uint16_t PasswordText = 37;
constexpr uint16_t PreparePopup = 38;        // a text, or a picture when it names a file
constexpr uint16_t ReadmeFile = 39;
constexpr uint16_t ReadmeFirst = 40;         // before the licence (1) or after it (0)
constexpr uint16_t InstallUnderProgramFiles = 41;   // else into InstallFolder
constexpr uint16_t InstallFolder = 42;
constexpr uint16_t FolderDialogLastFlag = 43;
constexpr uint16_t RememberFolder = 44;      // in the registry under the program name
constexpr uint16_t FolderDialogFirstFlag = 45;
constexpr uint16_t BackgroundFontSize = 46;  // decimal text
constexpr uint16_t BackgroundColour1 = 47;   // colours: red, green, blue in three items (decimal text)
constexpr uint16_t BackgroundColour2 = 50;
constexpr uint16_t BackgroundColour3 = 53;
constexpr uint16_t BackgroundFlag = 56;
constexpr uint16_t Files = 57;               // list, files_cell::
constexpr uint16_t ProgressDialog = 58;      // show it and its pictures
constexpr uint16_t ProgressEndOption = 59;
constexpr uint16_t ProgressColour2 = 60;
constexpr uint16_t ProgressColour1 = 63;
constexpr uint16_t PopupTime = 66;           // first argument of the pop-ups, second of each picture
constexpr uint16_t ProgressPictures = 67;    // list, pictures_cell::
constexpr uint16_t IniEntries = 68;          // list, ini_cell::
constexpr uint16_t Registry = 69;            // list, registry_cell::
constexpr uint16_t GroupByProgramName = 70;  // else GroupName
constexpr uint16_t GroupName = 71;
constexpr uint16_t OpenGroup = 72;           // open the group's folder after installation
constexpr uint16_t OfferCreateGroup = 73;    // the choice of #creategroup#
constexpr uint16_t OfferDesktop = 74;        // the choice of #ondesktop#
constexpr uint16_t Shortcuts = 75;           // list, shortcut_cell::
constexpr uint16_t OpenAfterFile = 76;       // open AfterFile with its program (1) or show it (0)
constexpr uint16_t Programs = 77;            // list, program_cell::
constexpr uint16_t UninstallByProgramName = 78;     // else UninstallName
constexpr uint16_t UninstallName = 79;
constexpr uint16_t UninstallLog = 80;
constexpr uint16_t UninstallIcon = 81;
constexpr uint16_t UninstallShortcut = 82;
constexpr uint16_t UninstallRunRoot = 83;    // root:: index of the program run on uninstall
constexpr uint16_t UninstallRunFile = 84;
constexpr uint16_t UninstallRunArguments = 85;
constexpr uint16_t CloseAppOption = 86;
constexpr uint16_t CloseApp = 87;
constexpr uint16_t InUseOption = 88;
constexpr uint16_t InUseText1 = 89;
constexpr uint16_t InUseText2 = 90;
constexpr uint16_t InUseLastOption = 91;
constexpr uint16_t EngineModule = 92;        // 1 selects the second module
constexpr uint16_t Fonts = 93;               // list, font_cell::
constexpr uint16_t FixedFont = 94;           // #fixedfont#
constexpr uint16_t HorizontalScroll = 95;    // #horscroll#
constexpr uint16_t SkipFolderDialog = 96;
constexpr uint16_t OfferStartup = 97;        // the choice of #onstartup#
constexpr uint16_t AllUsersFirst = 98;       // order of the shortcut folders read
constexpr uint16_t AssociationExtension = 99;
constexpr uint16_t AssociationRoot = 100;    // root:: index of the opening program
constexpr uint16_t AssociationProgram = 102;
}  // namespace item

// The three items of a colour, from its first.
namespace colour {
constexpr uint16_t Red = 0, Green = 1, Blue = 2;
}  // namespace colour

// --- the table ---

constexpr uint32_t kProjectVersion = 5;
constexpr uint16_t kVersionItem = item::Version;

enum class ItemType : uint8_t { Text, Number, List };

struct ProjectItem {
    uint16_t item;
    ItemType type;
    const char* text;       // Text and List items: the new-project value
    uint32_t number;        // Number items: the new-project value
};

// Every item of a current project with its new-project value, in item order.
extern const ProjectItem kProjectItems[];
extern const unsigned kProjectItemCount;
// The entry of an item; none for a number that is not an item of a current project.
const ProjectItem* FindProjectItem(uint16_t item);

// --- list cells (counted from 1, as ListCell reads them) ---

namespace files_cell {
constexpr unsigned Source = 1;         // file, mask or folder
constexpr unsigned Root = 2;           // root:: index of the destination
constexpr unsigned CopyMode = 3;       // 0 to 4
constexpr unsigned Folder = 4;         // custom destination folder
constexpr unsigned Platform = 5;       // platform:: index
constexpr unsigned RegisterServer = 6;
constexpr unsigned NoUninstallLog = 7;
}  // namespace files_cell

namespace pictures_cell {
constexpr unsigned File = 1;
constexpr unsigned Percent = 2;        // 0 to 100
}  // namespace pictures_cell

namespace ini_cell {
constexpr unsigned Root = 1;           // root:: index of the INI file's folder
constexpr unsigned FileName = 2;
constexpr unsigned Section = 3;
constexpr unsigned Key = 4;
constexpr unsigned Value = 5;
constexpr unsigned Folder = 6;         // custom folder
constexpr unsigned Flag = 7;
}  // namespace ini_cell

namespace registry_cell {
constexpr unsigned RootKey = 1;        // registry_root:: index
constexpr unsigned KeyPath = 2;
constexpr unsigned ValueName = 3;
constexpr unsigned Type = 4;           // 0 string, 1 number, 2 binary
constexpr unsigned Data = 5;
constexpr unsigned Flag = 6;
}  // namespace registry_cell

namespace shortcut_cell {
constexpr unsigned Name = 1;
constexpr unsigned Root = 2;           // root:: index of the target
constexpr unsigned Target = 3;
constexpr unsigned Arguments = 4;
constexpr unsigned Icon = 5;           // a file name beside the target
constexpr unsigned IconNumber = 6;
constexpr unsigned WorkRoot = 7;       // work_root:: index
constexpr unsigned WorkFolder = 8;     // custom work folder
constexpr unsigned Places = 9;         // places:: index
}  // namespace shortcut_cell

namespace program_cell {
constexpr unsigned Kind = 1;           // program_kind:: index
constexpr unsigned Root = 2;           // root:: index
constexpr unsigned File = 3;
constexpr unsigned Arguments = 4;      // a DLL call: the function, then its arguments
constexpr unsigned Wait = 5;
constexpr unsigned Required = 6;
constexpr unsigned Ask = 7;            // ask the user first
constexpr unsigned WorkRoot = 8;       // work_root:: index
constexpr unsigned WorkFolder = 9;
constexpr unsigned Early = 10;         // 1 before the shortcuts, 0 after them
}  // namespace program_cell

namespace font_cell {
constexpr unsigned File = 1;
constexpr unsigned Name = 2;
constexpr unsigned Place = 3;          // font_place:: index
constexpr unsigned Folder = 4;         // custom folder
}  // namespace font_cell

// Cells per row of each list item: its last cell.
namespace cells {
constexpr unsigned Files = files_cell::NoUninstallLog;
constexpr unsigned Pictures = pictures_cell::Percent;
constexpr unsigned IniEntries = ini_cell::Flag;
constexpr unsigned Registry = registry_cell::Flag;
constexpr unsigned Shortcuts = shortcut_cell::Places;
constexpr unsigned Programs = program_cell::Early;
constexpr unsigned Fonts = font_cell::Folder;
}  // namespace cells

// The column of a cell in a list editor (columns count from 0).
constexpr unsigned CellColumn(unsigned cell) { return cell - 1; }

// --- choice values stored in items and cells ---

// Roots: "INSTALL PATH,CDROM PATH,WINDOWS PATH,WINSYS PATH,CUSTOM PATH".
namespace root {
constexpr uint32_t Install = 0, CdRom = 1, Windows = 2, System = 3, Custom = 4;
}  // namespace root
// Work roots: the roots with "DEFAULT PATH" (no folder) in front.
namespace work_root {
constexpr uint32_t Default = 0, Custom = 5;   // 1 to 4: roots 0 to 3
}  // namespace work_root
namespace platform {
constexpr uint32_t Any = 0, Windows9x = 1, WindowsNt = 2;
}  // namespace platform
namespace registry_root {
constexpr uint32_t ClassesRoot = 0, CurrentUser = 1, LocalMachine = 2, Users = 3;
}  // namespace registry_root
namespace places {
constexpr uint32_t None = 0, Desktop = 1, Startup = 2, Both = 3;
}  // namespace places
namespace program_kind {
constexpr uint32_t Start = 0, DllCall = 1, Shell = 2;
}  // namespace program_kind
namespace font_place {
constexpr uint32_t Fonts = 0, Install = 1, Custom = 2;
}  // namespace font_place
namespace media {
constexpr uint32_t Single = 0, Floppies = 1, Volumes = 2;
}  // namespace media
// Compression choices and the levels they stand for.
namespace compression {
constexpr uint32_t Best = 0, Normal = 1, Fast = 2;
constexpr uint32_t kBestLevel = 11, kNormalLevel = 7, kFastLevel = 4;
}  // namespace compression
