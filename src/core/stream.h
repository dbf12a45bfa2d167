// The stream protocol between a Buffer and the partner that fills it (a source) or empties it
// (a sink). Any class may answer these; the file class does.
#pragma once
#include <cstdint>

namespace msg {
// arg1 = the buffer: place the next bytes at its cursor (at most capacity minus the cursor's
// offset), set its available count to the number placed and its end-of-input flag with the last.
constexpr uint16_t StreamFill = 896;
// arg1 = the buffer: take the bytes from its data up to its cursor.
constexpr uint16_t StreamFlush = 897;
// arg1 = count of bytes so far; sent to a pump's progress target, the result is ignored.
constexpr uint16_t StreamProgress = 898;
}  // namespace msg
