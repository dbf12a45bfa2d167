/*
 * Keeps a process-wide list of objects and offers a key to them in the order they were added,
 * stopping at the first that handles it with result 0.
 */
#include "gui/shortcuts.h"

#include <vector>

#include "gui/frame.h"

namespace {
std::vector<Object*> gShortcutOwners;
}  // namespace

void ShortcutOwnerAdd(Object* owner) { gShortcutOwners.push_back(owner); }

void ShortcutOwnerRemove(Object* owner) {
    // Removes duplicates too; erasing at index 0 wraps i, and ++i brings it back to 0.
    for (size_t i = 0; i < gShortcutOwners.size(); ++i)
        if (gShortcutOwners[i] == owner) gShortcutOwners.erase(gShortcutOwners.begin() + long(i--));
}

bool ShortcutOwnersTake(uint32_t code) {
    std::vector<Object*> owners = gShortcutOwners;   // an owner may remove itself
    for (Object* o : owners) {
        Message m{};
        m.arg1 = code;
        ObjSend(o, &m, frm::Key);
        if (m.code != kNotHandled && m.result == 0) return true;
    }
    return false;
}

void ShortcutOwnersClear() { gShortcutOwners.clear(); }
