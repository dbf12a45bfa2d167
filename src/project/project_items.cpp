#include "project/project_items.h"

#include <string>

#include "project/items.h"
#include "project/list_text.h"

namespace {

void SetValue(Object* store, const ProjectItem& p, const char* listValue = nullptr) {
    if (p.type == ItemType::Number)
        SetItemNumber(store, p.item, p.number);
    else
        SetItemText(store, p.item, listValue ? listValue : p.text);
}

// Items first..last that the store lacks get their new-project values. Lists get the empty
// text here: the step to version 5 rewrites the font list into its stored form.
void AddDefaults(Object* store, uint16_t first, uint16_t last) {
    for (unsigned i = 0; i < kProjectItemCount; ++i)
        if (const ProjectItem& p = kProjectItems[i]; p.item >= first && p.item <= last && !HasItem(store, p.item))
            SetValue(store, p, p.type == ItemType::List ? "" : nullptr);
}

// Rewrites list `from` into `to`, each row read with `cellCount` cells and given `suffix`.
// Into another item it does nothing when that item exists; a missing source gives "".
void ConvertList(Object* store, uint16_t from, uint16_t to, unsigned cellCount,
                 const char* suffix) {
    if (from != to && HasItem(store, to)) return;
    const char* source = ItemText(store, from);
    if (!source) {
        SetItemText(store, to, "");
        return;
    }
    std::vector<ListRow> rows = ReadList(source, cellCount);
    for (ListRow& row : rows) row.cells += suffix;
    SetItemText(store, to, WriteList(rows).c_str());
}

// The program list of an unversioned project: its one program to start, asked for or not.
void ProgramFromOldItems(Object* store) {
    if (HasItem(store, item::Programs)) return;
    const char* file = ItemText(store, item::OldProgramFile);
    if (!file || !*file) {
        SetItemText(store, item::Programs, "");
        return;
    }
    // The file name goes in quotes like every text cell, so a name with a comma stays whole.
    std::string cellsText = "0," + std::to_string(ItemNumber(store, item::OldProgramRoot)) + ",\"" +
                            file + "\",,0,0," + std::to_string(ItemNumber(store, item::OldProgramAsk)) +
                            ",0,0";
    SetItemText(store, item::Programs, WriteList({ListRow{0, cellsText}}).c_str());
}

void UpgradeUnversioned(Object* store) {
    // The old lists had fewer cells: a file row ended at its copy mode, an INI row at its value,
    // a registry row at its data, a shortcut row at its arguments.
    SetItemNumber(store, kVersionItem, 2);
    AddDefaults(store, item::SetupIcon, item::BackgroundFlag);
    ConvertList(store, item::OldFiles, item::Files, files_cell::CopyMode, ",,0,0,0");
    AddDefaults(store, item::ProgressDialog, item::ProgressPictures);
    ConvertList(store, item::OldIniEntries, item::IniEntries, ini_cell::Value, ",,0");
    ConvertList(store, item::OldRegistry, item::Registry, registry_cell::Data, ",0");
    AddDefaults(store, item::GroupByProgramName, item::OfferDesktop);
    ConvertList(store, item::OldShortcuts, item::Shortcuts, shortcut_cell::Arguments, ",,0,0,,0");
    SetItemNumber(store, item::OpenAfterFile, 0);
    ProgramFromOldItems(store);
    AddDefaults(store, item::UninstallByProgramName, item::UninstallRunArguments);
    AddDefaults(store, item::Fonts, item::Fonts);
}

void Upgrade1To2(Object* store) {
    // Version 2 added the last cell of file rows and of program rows.
    ConvertList(store, item::Files, item::Files, files_cell::RegisterServer, ",0");
    ConvertList(store, item::Programs, item::Programs, program_cell::WorkFolder, ",0");
    SetItemNumber(store, kVersionItem, 2);
}

void Upgrade2To3(Object* store) {
    AddDefaults(store, item::CloseAppOption, item::InUseLastOption);
    SetItemNumber(store, kVersionItem, 3);
}

void Upgrade3To4(Object* store) {
    AddDefaults(store, item::EngineModule, item::EngineModule);
    SetItemNumber(store, kVersionItem, 4);
}

// Font rows have 4 cells before and after this step: they are read with 4 cells and stored
// again with 4, so every reader of the current format sees the same rows.
void Upgrade4To5(Object* store) {
    ConvertList(store, item::Fonts, item::Fonts, cells::Fonts, "");
    AddDefaults(store, item::FixedFont, item::AssociationProgram);
    SetItemNumber(store, kVersionItem, 5);
}

}  // namespace

void UpgradeProject(Object* store) {
    if (!HasItem(store, kVersionItem)) UpgradeUnversioned(store);
    if (ItemNumber(store, kVersionItem) == 1) Upgrade1To2(store);
    if (ItemNumber(store, kVersionItem) == 2) Upgrade2To3(store);
    if (ItemNumber(store, kVersionItem) == 3) Upgrade3To4(store);
    if (ItemNumber(store, kVersionItem) == 4) Upgrade4To5(store);
}

void FillNewProject(Object* store) {
    // The base values of a new project; the upgrade from an unversioned project adds the rest.
    static const uint16_t kBase[] = {
        item::OutputFolder,  item::SetupName,        item::ProgramName,     item::Caption,
        item::Languages,     item::DialogPicture,    item::LicenceFile,     item::FolderDialogText,
        item::Background,    item::BackgroundTitle,  item::BackgroundTitle2, item::BackgroundFont,
        item::BackgroundBold, item::BackgroundItalic, item::SourceFolder,   item::Files,
        item::IniEntries,    item::Registry,         item::Shortcuts,       item::ChoicesText,
        item::AfterFile,     item::OfferViewAfterFile, item::Uninstall};
    for (uint16_t n : kBase) SetValue(store, *FindProjectItem(n));
    UpgradeProject(store);
}
