// The name of a setup's volume from its name pattern, as the setup reader and the installer
// engine both need it: plain text work, without the reader's file layer.
#pragma once
#include <string>

// The name of volume `number`: "%i" (or "%d") is the number, "%%" one "%". Empty with a reason
// for a pattern that leaves the setup's folder or holds another format.
std::string VolumeName(const std::string& pattern, unsigned number, std::string* error = nullptr);
