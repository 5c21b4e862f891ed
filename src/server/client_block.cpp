#include "server/client_block.h"

#include "console/byte_reader.h"
#include "net/messages.h"

namespace va {

// Room for what our client sends, with a margin: the connect block has five entries, the others
// one or two; the remote command is the only long text.
BlockLimit clientBlockLimit(int type) {
    switch (type) {
    case C2S_CONNECT:
        return {8, 1024};
    case C2S_DISCONNECT:
    case C2S_USERINFO:
    case C2S_ADMIN:
    case C2S_SPEC:
    case C2S_PLAY:
    case C2S_VOTE:
        return {4, 512};
    case C2S_SAY:
        return {4, 1024};
    case C2S_RCON:
        return {4, kMessageBufferSize};
    default:
        return {0, 0};
    }
}

bool readClientBlock(int type, const uint8_t* message, int32_t length, VarStore& block) {
    const BlockLimit limit = clientBlockLimit(type);
    if (!message || length < 1 || size_t(length) > limit.maxBytes) return false;
    ByteReader reader(message + 1, size_t(length) - 1);
    const uint32_t entries = reader.u32();
    if (!reader.ok() || entries > limit.maxEntries) return false;
    return readParams(message, length, block);
}

}  // namespace va
