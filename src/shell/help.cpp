/*
 * Builds the paths of the help pages and the maker's addresses, and opens them. The help, web and
 * mail functions all end in ShellOpen, so an opener set with SetShellOpener receives every target.
 * Paths are built afresh from ProgramFolder on each call.
 */
#include "shell/help.h"

#include "platform/files.h"
#include "platform/process.h"
#include "project/project_files.h"
#include "shell/shell.h"

#ifndef PW_WEB_ADDRESS_1
// A build may define each of the four addresses itself; a default applies only where it has not.
#define PW_WEB_ADDRESS_1 "https://parcelwright.example.org/"
#endif
#ifndef PW_WEB_ADDRESS_2
#define PW_WEB_ADDRESS_2 "https://parcelwright.example.org/downloads/"
#endif
#ifndef PW_MAIL_ADDRESS_1
#define PW_MAIL_ADDRESS_1 "support@parcelwright.example.org"
#endif
#ifndef PW_MAIL_ADDRESS_2
#define PW_MAIL_ADDRESS_2 "sales@parcelwright.example.org"
#endif

namespace {

ShellOpener gOpener = nullptr;

std::string HelpFolder() {
    std::string folder = ProgramFolder();
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + "Help\\";
}

bool Exists(const std::string& path) { return PlatformGetAttributes(path.c_str()) >= 0; }

}  // namespace

void SetShellOpener(ShellOpener opener) { gOpener = opener; }
bool ShellOpen(const char* target) { return gOpener ? gOpener(target) : PlatformShellOpen(target); }

std::string HelpTopicPath(unsigned topic) { return HelpFolder() + "topic" + std::to_string(topic) + ".html"; }

// An empty UI text leads straight to parcelwright.html, and a named file that does not exist falls
// back to it too. The fallback itself is returned without a check.
std::string HelpContentsPath() {
    const char* named = UiText(ui_text::HelpContentsFile);
    std::string path = HelpFolder() + (*named ? named : "parcelwright.html");
    return Exists(path) ? path : HelpFolder() + "parcelwright.html";
}

std::string HelpIndexPath() { return HelpFolder() + "keywords.html"; }

bool HelpTopic(unsigned topic) { return ShellOpen(HelpTopicPath(topic).c_str()); }
bool HelpContents() { return ShellOpen(HelpContentsPath().c_str()); }
bool HelpIndex() { return ShellOpen(HelpIndexPath().c_str()); }

// Index 0 gives topic 1 and index 7 gives topic 8; 8 and above give 16.
unsigned PageHelpTopic(unsigned page) { return page < 8 ? page + 1 : kHelpLastPage; }

const char* MakerWebAddress(unsigned which) { return which ? PW_WEB_ADDRESS_2 : PW_WEB_ADDRESS_1; }
const char* MakerMailAddress(unsigned which) { return which ? PW_MAIL_ADDRESS_2 : PW_MAIL_ADDRESS_1; }

bool OpenMakerWeb(unsigned which) { return ShellOpen(MakerWebAddress(which)); }

bool OpenMakerMail(unsigned which) {
    std::string target = std::string("mailto:") + MakerMailAddress(which) + "?subject=Parcelwright";
    return ShellOpen(target.c_str());
}
