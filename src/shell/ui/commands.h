// The command table of the main window: every menu entry, toolbar button, page-header button and
// dialog result arrives here as its command number.
#pragma once
#include <cstdint>

struct MainWindow;

namespace cmd {
constexpr uint32_t First = 10000;
constexpr uint32_t Exit = 10000;
constexpr uint32_t LanguageMenu = 10003;   // the entry that opens the language submenu
constexpr uint32_t Language = 10004;       // 1: the submenu; its chosen entry names the language
constexpr uint32_t New = 10005;
constexpr uint32_t OpenMenu = 10006;
constexpr uint32_t SaveAs = 10008;
constexpr uint32_t Delete = 10010;
constexpr uint32_t Build = 10013;
constexpr uint32_t Run = 10014;
constexpr uint32_t Web1 = 10015;
constexpr uint32_t Mail1 = 10016;
constexpr uint32_t About = 10018;
constexpr uint32_t HelpContents = 10337;
constexpr uint32_t HelpIndex = 10338;
constexpr uint32_t AboutHelp = 10339;
constexpr uint32_t Cancel = 10346;         // dialog results: the pressed button
constexpr uint32_t Ok = 10347;
constexpr uint32_t Web2 = 10350;
constexpr uint32_t Mail2 = 10351;
constexpr uint32_t Open = 10500;           // 1: the Open submenu; its chosen entry names the project
constexpr uint32_t Help = 10501;
constexpr uint32_t NewResult = 10502;
constexpr uint32_t Rename = 10503;
constexpr uint32_t RenameResult = 10504;
constexpr uint32_t SaveAsResult = 10505;
constexpr uint32_t Selector = 10506;       // 1: an index into the project names, or the selector
constexpr uint32_t PageListResized = 10507;
constexpr uint32_t PageSelected = 10509;
constexpr uint32_t BuildAll = 10521;
}  // namespace cmd

// Runs command `number` with its argument; answers the handler's result code.
uint8_t RunCommand(MainWindow* w, uint32_t number, uintptr_t argument);
// The close request: the exit question unless Exit asked for it, then the page, the project and
// the settings are saved. Answers kNotHandled when the window is to close.
uint8_t CloseRequest(MainWindow* w);

// The restart flag of the start-up cycle: a language change sets it.
bool RestartRequested();
void SetRestart(bool on);
