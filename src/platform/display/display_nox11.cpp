// Builds without X11 have only the headless backend.
#include "platform/display/backend.h"

const Backend* X11Backend() { return nullptr; }
