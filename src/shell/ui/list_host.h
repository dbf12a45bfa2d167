// ListHost (class 1728): the owner's side of the list editors of the project pages. It shows
// cells by their names, keeps the column widths in the list's width setting, stores a committed
// list text in the project item while the pages are live, and opens the item editor.
#pragma once
#include <cstdint>
#include <string>

#include "kernel/object.h"

struct Frame;

struct ListHost : Object {
    Object* project;        // the current project's store; none: texts are not stored
    Frame* frame;           // owner of the item editor while the owner stack has none
    uint32_t live;          // the pages-live flag
    std::string* shown;     // the cell text answered last
};

extern const ClassDesc kListHostClass;

ListHost* ListHostCreate(Object* parent, Frame* frame, Object* project);
inline void ListHostSetLive(ListHost* h, bool live) { h->live = live; }
inline void ListHostSetProject(ListHost* h, Object* project) { h->project = project; }
