#include "script/options_block.h"

#include "base/byte_order.h"

uint8_t ClampCompressLevel(int32_t value) {
    uint8_t level = uint8_t(value);
    if (level == 0) return 1;
    return level > 20 ? 20 : level;
}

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
