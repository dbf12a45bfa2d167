// The help pages and the maker's addresses, opened with the desktop's handler: help is a set of
// HTML pages in the folder "Help" beside the program, one per topic number, with a contents
// page (UI text 812) and a keyword index.
#pragma once
#include <string>

// What opens a document or an address; tests put a recorder in its place (none: the desktop's
// handler, without waiting).
using ShellOpener = bool (*)(const char* target);
void SetShellOpener(ShellOpener opener);
bool ShellOpen(const char* target);

// Help topics used: the pages 1 to 8 and 16, the item editor 4 to 8 and 16, the about box 12.
constexpr unsigned kHelpLastPage = 16, kHelpAbout = 12;
// The page of a help topic, "Help\topic<n>.html" in the program's folder.
std::string HelpTopicPath(unsigned topic);
// The contents page: the file named by UI text 812, or "parcelwright.html" when that is missing.
std::string HelpContentsPath();
std::string HelpIndexPath();
bool HelpTopic(unsigned topic);
bool HelpContents();
bool HelpIndex();
// The topic of a project page's help: the page index + 1 for the first eight, 16 for the ninth.
unsigned PageHelpTopic(unsigned page);

// The maker's two web and two e-mail addresses (configuration values of the build).
const char* MakerWebAddress(unsigned which);
const char* MakerMailAddress(unsigned which);
bool OpenMakerWeb(unsigned which);
// The mail handler with the subject set to the product name.
bool OpenMakerMail(unsigned which);
