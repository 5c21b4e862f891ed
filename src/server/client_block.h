// The parameter blocks clients send, bounded per message type before they are read: a message
// that needs one short key never costs the work of thousands, whatever its sender packs in.
#pragma once

#include "console/var_store.h"

#include <cstddef>
#include <cstdint>

namespace va {

struct BlockLimit {
    uint32_t maxEntries;
    size_t maxBytes;  // the whole message, type byte included
};

// The limit for a client message type; {0, 0} for types that carry no block.
BlockLimit clientBlockLimit(int type);

// Reads the block of a client message of the given type; false when it is over the type's
// limits (judged on the length and the entry count alone) or unreadable.
bool readClientBlock(int type, const uint8_t* message, int32_t length, VarStore& block);

}  // namespace va
