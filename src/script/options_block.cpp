/*
 * Converts the options to and from their 14-byte form field by field, so struct padding never
 * enters the block; both directions must use the same offsets.
 */
#include "script/options_block.h"

#include "base/byte_order.h"
#include "compress/levels.h"

// The cast to a byte precedes the clamp: 256 becomes 0 and then 1, -1 becomes 255 and then 20.
uint8_t ClampCompressLevel(int32_t value) { return uint8_t(ClampLevel(uint8_t(value))); }

void PackOptionsBlock(const OptionsBlock& o, uint8_t out[kOptionsBlockSize]) {
    StoreLe32(out, o.diskSize);
    StoreLe32(out + 8, o.firstDiskReserv);
    out[4] = o.typeDisks;
    out[5] = o.includeExeSize;
    out[6] = o.sfxSetup;
    out[7] = o.waitOk;
    out[12] = o.clearFloppy;
    out[13] = o.compressLevel;
}

OptionsBlock UnpackOptionsBlock(const uint8_t in[kOptionsBlockSize]) {
    OptionsBlock o;
    o.diskSize = LoadLe32(in);
    o.typeDisks = in[4];
    o.includeExeSize = in[5];
    o.sfxSetup = in[6];
    o.waitOk = in[7];
    o.firstDiskReserv = LoadLe32(in + 8);
    o.clearFloppy = in[12];
    o.compressLevel = in[13];
    return o;
}
