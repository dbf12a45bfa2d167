// Field bindings: a 32-bit field of an object computed from fields of other objects.
#include "kernel/root.h"

uint8_t BindingMessage(Object*, Message&) { return kNotHandled; }
void BindingsDetach(Object*) {}
