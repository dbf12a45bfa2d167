#include "script/options_block.h"

uint8_t ClampCompressLevel(int32_t value) {
    uint8_t level = uint8_t(value);
    if (level == 0) return 1;
    return level > 20 ? 20 : level;
}

void PackOptionsBlock(const OptionsBlock& o, uint8_t out[kOptionsBlockSize]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = uint8_t(o.diskSize >> (8 * i));
        out[8 + i] = uint8_t(o.firstDiskReserv >> (8 * i));
    }
    out[4] = o.typeDisks;
    out[5] = o.includeExeSize;
    out[6] = o.sfxSetup;
    out[7] = o.waitOk;
    out[12] = o.clearFloppy;
    out[13] = o.compressLevel;
}
