// The UI texts a build shows, by number. The program's text table answers them once it is
// loaded; until then (and for numbers it lacks) the English wording below stands in.
#pragma once
#include <cstdint>

namespace text {
constexpr uint16_t CannotEnterFolder = 1;
constexpr uint16_t CannotMakeFolder = 2;
constexpr uint16_t CannotOpen = 3;        // "%s" cannot be opened: Abort, Retry, Ignore
constexpr uint16_t Close = 13;
constexpr uint16_t CannotCopy = 36;
constexpr uint16_t CannotStart = 49;
constexpr uint16_t Caption = 507;
constexpr uint16_t Cancel = 508;
constexpr uint16_t UnpackedLabel = 509;
constexpr uint16_t PackedLabel = 510;
constexpr uint16_t FilesLabel = 511;
constexpr uint16_t AskCancel = 512;
constexpr uint16_t Finished = 513;
constexpr uint16_t FirstDisk = 514;
constexpr uint16_t NextDisk = 515;
constexpr uint16_t Starting = 516;
constexpr uint16_t PreActions = 517;
constexpr uint16_t PostActions = 518;
constexpr uint16_t AskReplace = 519;
constexpr uint16_t NoFile = 876;          // no file for "%s": go on?
constexpr uint16_t CannotCreateSetup = 877;
// The builder's own messages, beyond the program's numbered texts.
constexpr uint16_t CannotCreate = 60001;
constexpr uint16_t CannotWrite = 60002;
constexpr uint16_t TooLarge = 60003;
constexpr uint16_t RecordTooLong = 60004;
constexpr uint16_t FileChanged = 60005;
constexpr uint16_t BadVolumeSize = 60006;
constexpr uint16_t NameDiskTooLong = 60007;
constexpr uint16_t Cancelled = 60008;
constexpr uint16_t SetupIsSource = 60009;
constexpr uint16_t StubTooSmall = 60010;
constexpr uint16_t LinkLoop = 60011;
constexpr uint16_t NameNotWindows1252 = 60012;
constexpr uint16_t SameNameTwice = 60013;
constexpr uint16_t TooLongPath = 60014;
constexpr uint16_t ReportNotWritten = 60015;
}  // namespace text

// Text lookup installed by the program when its text table is loaded; null for a missing text.
using TextLookup = const char* (*)(uint16_t number);
void SetBuildTextLookup(TextLookup lookup);
// The program's own text of a number, or null when no table is installed or it lacks the text.
const char* ProgramText(uint16_t number);
// The text of a number: the program's, else the English default, else "".
const char* TextOf(uint16_t number);
