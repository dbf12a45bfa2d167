// LanguagesChooser (class 1760): the setup's languages on page 1, two lists side by side (the
// chosen languages and the ones still available, both from the interface's Language submenu)
// with an add and a remove button between them. The project item holds the chosen names joined
// by commas; at least one language always stays chosen.
#pragma once
#include <string>
#include <vector>

#include "gui/window.h"

struct ListView;
struct Button;
struct StringList;
struct ChooserState;

struct LanguagesChooser : Window {
    ChooserState* data;
    ListView* chosen;
    ListView* available;
    Button* add;
    Button* remove;
};

extern const ClassDesc kLanguagesChooserClass;

// Splits the stored names at commas and sorts the menu's names (in menu order) into those the
// item names (letter case does not count) and the rest.
void SplitLanguages(const char* stored, const std::vector<std::string>& menu, std::vector<std::string>& chosen,
                    std::vector<std::string>& available);

// Shows the menu's names for project item `item` of `project`; the choice is stored at once.
LanguagesChooser* MakeLanguagesChooser(Window* parent, const Rect& r, const std::vector<std::string>& menu,
                                       Object* project, uint16_t item);
// Moves the selected name of the available list to the chosen one, or back.
void ChooserAdd(LanguagesChooser* c);
void ChooserRemove(LanguagesChooser* c);
const std::vector<std::string>& ChooserChosen(LanguagesChooser* c);
