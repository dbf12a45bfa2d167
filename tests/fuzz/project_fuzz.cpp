// Any bytes as a project file: loaded and upgraded to the current format as opening a project
// does, every list item read as rows and written back, then the installer script generated from
// it and compiled, as the command-line build of a project does.
#include <string>
#include <vector>

#include "compile_check.h"
#include "core/app.h"
#include "fuzz_support.h"
#include "kernel/root.h"
#include "project/items.h"
#include "project/list_text.h"
#include "project/project_files.h"
#include "project/project_items.h"
#include "script/generator.h"

namespace {

struct ListItem {
    uint32_t item;
    unsigned cells;
};
const ListItem kLists[] = {{57, cells::Files},      {67, cells::Pictures}, {68, cells::IniEntries},
                           {69, cells::Registry},   {75, cells::Shortcuts}, {77, cells::Programs},
                           {93, cells::Fonts}};

// Rows read from a list text, every cell taken apart, and written again: a damaged text need not
// come back the same (the format has no escape for a quote before a comma), but the flags do.
void CheckList(const char* text, unsigned cells) {
    std::vector<ListRow> rows = ReadList(text, cells);
    FUZZ_CHECK(rows.size() <= ListRowCount(text));
    for (const ListRow& row : rows)
        for (unsigned k = 1; k <= cells + 1; ++k) {
            ListCell(row.cells, k);
            ListCellNumber(row.cells, k);
        }
    std::string again = WriteList(rows);
    std::vector<ListRow> back = ReadList(again.c_str(), cells);
    FUZZ_CHECK(rows.empty() || !back.empty());
    FUZZ_CHECK(rows.empty() || (back[0].flag == kRowDisabled) == (rows[0].flag == kRowDisabled));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    std::string name = FuzzWrite("in.pwj", data, size);
    Object* project = LoadProjectFile(AppObject(), name.c_str());
    if (!project) {
        FuzzTakeBoxes();
        return 0;
    }
    for (const ListItem& l : kLists) CheckList(ItemTextOr(project, l.item), l.cells);
    GenerateResult script = GenerateScript(project, false);
    if (script.ok) CompileAndCheck(script.script.c_str());
    ObjDestroy(project);
    FuzzTakeBoxes();
    return 0;
}
