// The keyboard shortcut owners (menus add themselves): keys are offered to them first.
#pragma once
#include <cstdint>

#include "kernel/object.h"

void ShortcutOwnerAdd(Object* owner);
void ShortcutOwnerRemove(Object* owner);
// Offers a fresh key to the shortcut owners; true when one consumed it.
bool ShortcutOwnersTake(uint32_t keyCode);
// Lets go of every owner (the toolkit's shut-down).
void ShortcutOwnersClear();
