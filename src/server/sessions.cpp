#include "server/sessions.h"

#include "console/number_text.h"
#include "console/var_store.h"
#include "game/bots.h"
#include "game/game.h"
#include "game/random.h"
#include "net/messages.h"
#include "platform/clock.h"
#include "server/player_names.h"
#include "server/printable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <sstream>

namespace va {
namespace {

const char* const kAdjectives[36] = {
    "Slick",  "Super", "Mega",  "Ultra",   "Uber",   "Cool",   "Quick",   "Death", "Rabid",
    "Funky",  "Fresh", "The",   "Another", "Xtreme", "Ass",    "Freaky",  "Phat",  "Sneaky",
    "Silent", "Elite", "Crazy", "Master",  "Scary",  "Grumpy", "Stealth", "Arch",  "Fire",
    "Ice",    "Dark",  "Light", "Earth",   "Moon",   "Sun",    "Fast",    "Alpha", "Omega"};
const char* const kNouns[40] = {
    "Demon",  "Devil",  "Reaper", "Lord",   "Warrior", "Killer",   "Marauder", "Knight",
    "Dragon", "Ninja",  "Monkey", "Bunny",  "Wolf",    "Slayer",   "Wookie",   "Elf",
    "Ogre",   "Dwarf",  "Thief",  "Monk",   "Android", "Sniper",   "Commando", "Paladin",
    "Mage",   "Peon",   "Goblin", "Ranger", "Grunt",   "Warlock",  "Priest",   "Sorcerer",
    "Druid",  "Shaman", "Rogue",  "Nomad",  "Llama",   "Princess", "Hero",     "Archer"};

constexpr uint32_t kRenameRepeatMs = 2000;
constexpr uint32_t kChatRepeatMs = 250;
// Commands a client may be ahead of the last one accepted, besides one per millisecond since.
constexpr uint32_t kCommandWindow = 250;

std::string randomName() {
    srand(nowMillis());
    const int adjective = rand() % 36;
    const int noun = rand() % 40;
    return std::string(kAdjectives[adjective]) + kNouns[noun];
}

// Three blank-separated numbers, each floor(x * 255) clamped to a byte; missing ones are 0.
void readColour(const std::string& text, uint8_t out[3]) {
    std::istringstream in(text);
    for (int i = 0; i < 3; ++i) {
        double value = 0.0;
        if (!(in >> value)) value = 0.0;
        const double scaled = std::floor(value * 255.0);
        out[i] = uint8_t(std::isnan(scaled) ? 0.0 : std::clamp(scaled, 0.0, 255.0));
    }
}

// The reason's text to the client and, after "'" + name, to everyone.
struct DropTexts {
    std::string toClient, toEveryone;
};

DropTexts dropTexts(DropReason reason, const std::string& website) {
    switch (reason) {
    case DropReason::kLeft:
        return {"Good bye.", "' left the server."};
    case DropReason::kTimedOut:
        return {"Timed out.", "' timed out."};
    case DropReason::kKicked:
        return {"You were kicked.", "' was kicked."};
    case DropReason::kServerFull:
        return {"Server is full.", "' tried to join a full server."};
    case DropReason::kOldVersion:
        return {"Old client version, update at " + website + ".",
                "' is running an old version of the client and needs to update at " + website +
                    "."};
    case DropReason::kBadPassword:
        return {"Server requires a password and yours was unset or invalid.\nSee Menu.Multiplayer."
                "EnterPassword or console variable 'password'.",
                "' dropped due to invalid password."};
    case DropReason::kError:
        break;
    }
    return {"Error.", "' removed due to an error."};
}

}  // namespace

void Sessions::registerCommands(HelpTable& help) {
    static const CommandRow<Sessions> kRows[] = {
        {"kick", 2, &Sessions::cmdKick, nullptr,
         "Usage: kick [id]\nDrops the client in that slot."},
        {"say", 2, &Sessions::cmdSay, nullptr,
         "Usage: say [text]+\nBroadcast a line of text to other players."},
    };
    m_commands.add<Sessions>(m_context.console, help, this, kRows);
}

void Sessions::cmdKick(const Tokens& tokens) {
    const int id = parseIntPrefix(tokens[1]);
    if (connected(id)) drop(id, DropReason::kKicked);
}

void Sessions::cmdSay(const Tokens& tokens) { toEveryone(joinTokens(tokens, 1)); }

std::string Sessions::playerName(int id) const {
    if (id < 0 || id >= kSlots) return "";
    return va::playerName(m_context.gs, id);
}

bool Sessions::anyoneConnected() const { return connectedCount() > 0; }

int Sessions::connectedCount() const {
    return int(std::count_if(m_slots.begin(), m_slots.end(),
                             [](const Slot& slot) { return slot.connected; }));
}

std::array<bool, Sessions::kSlots> Sessions::connectedFlags() const {
    std::array<bool, kSlots> flags{};
    for (int id = 0; id < kSlots; ++id) flags[size_t(id)] = m_slots[size_t(id)].connected;
    return flags;
}

std::optional<uint32_t> Sessions::address(int id) const {
    uint32_t address = 0;
    if (!connected(id) || !m_context.net->getaddr(uint32_t(id), address)) return std::nullopt;
    return address;
}

VoteBox::Voters Sessions::voters() const {
    VoteBox::Voters voters;
    for (int id = 0; id < kSlots; ++id) voters[size_t(id)] = address(id);
    return voters;
}

bool Sessions::holdsAddress(uint32_t address) const {
    const VoteBox::Voters held = voters();
    return std::find(held.begin(), held.end(), address) != held.end();
}

bool Sessions::slotFree(int id) const {
    const int limit = std::min(kMaxHumanClients, std::max(1, m_maxClients.get()));
    return id >= 0 && id < limit && !m_slots[size_t(id)].connected &&
           m_context.gs.ent[id].head.type == kEntFree;
}

void Sessions::sendText(const std::string& text, const char* info, int target, bool log) {
    const VarStore params = textParams(text, info);
    if (target < 0)
        m_context.messages->sendToAll(connectedFlags(), S2C_TEXT, params);
    else
        m_context.messages->send(uint32_t(target), S2C_TEXT, params);
    if (log) std::cerr << target << ": " << text << std::endl;
}

bool Sessions::takeTurn(int id, Cooldowns::Kind kind, uint32_t ms, const std::string& what) {
    Cooldowns& cooldowns = m_slots[size_t(id)].cooldowns;
    if (const uint32_t wait = cooldowns.wait(kind, m_context.now)) {
        toClient(id, "You must wait " + std::to_string(wait) + " msec to " + what + ".");
        return false;
    }
    cooldowns.start(kind, m_context.now, ms);
    return true;
}

// sv_timeout milliseconds; below kMinClientTimeoutMs (a slip of the operator's) it counts as
// that, so a mistyped value never drops everybody at once.
uint32_t Sessions::clientTimeout() const {
    return uint32_t(std::max<int64_t>(m_clientTimeout.get(), kMinClientTimeoutMs));
}

void Sessions::heard(int id) { m_slots[size_t(id)].deadline = m_context.now + clientTimeout(); }

void Sessions::dropSilent() {
    for (int id = 0; id < kSlots; ++id) {
        if (m_slots[size_t(id)].connected && m_slots[size_t(id)].deadline <= m_context.now &&
            !drop(id, DropReason::kTimedOut)) {
            std::cerr << "couldn't drop client: " << m_error.str() << std::endl;
            m_error.str("");
        }
    }
}

void Sessions::checkTransport() {
    for (uint32_t id = 0; id < kSlots; ++id) {
        uint32_t address = 0;
        const bool known = m_context.net->getaddr(id, address);
        if (m_slots[id].connected && !known) {
            std::cerr << "crap, client " << id << "not known, tell velkor" << std::endl;
        } else if (!m_slots[id].connected && known) {
            std::cerr << "crap, ghost client " << id << ", tell velkor" << std::endl;
            m_context.net->remove(id);
        }
    }
}

// The player is made first; the cooldowns of the address's last connection still run, so
// reconnecting undoes none. The proof of address is not the player's first command: that comes
// after the spawn, as it would have without a proof, so that the client's prediction starts
// from the new ball and not from commands made before it was there.
bool Sessions::add(const VarStore& block, int id, bool guest) {
    GameState& gs = m_context.gs;
    Game& game = *m_context.game;
    if (!game.create_player(gs, m_context.world, id)) {
        m_error << "can't add client: " << game.errorText();
        std::cerr << "can't add client: " << game.errorText() << std::endl;
        game.clearError();
        // A player that was made but could not spawn must not block the slot for the next try.
        if (gs.ent[id].head.type != kEntFree) game.destroy_player(gs, m_context.world, id);
        return false;
    }
    applyUserInfo(block, id, true);
    Slot& slot = m_slots[size_t(id)];
    slot = Slot{};
    slot.connected = true;
    slot.deadline = m_context.now + clientTimeout();
    slot.inputTime = m_context.now;
    if (const AddressRecord* record = addressRecord(id)) slot.cooldowns = record->cooldowns;
    m_events.joined(id);
    const std::string name = playerName(id);
    if (!mayAnnounceComing(id)) return true;
    toEveryone("'" + name + "' connected.");
    if (guest)
        toEveryone("'" + name + " is running an old version and should download an update from " +
                   m_website.get() +
                   ", but is currently permitted to play because he is one of "
                   "the first 3 players.");
    return true;
}

bool Sessions::drop(int id, DropReason reason) {
    if (!connected(id)) return false;
    const DropTexts texts = dropTexts(reason, m_website.get());
    m_context.messages->send(uint32_t(id), S2C_DROP, dropParams(texts.toClient));
    // Leaving by choice, by silence or by sending garbage is the client's doing; a kick is not.
    if (reason == DropReason::kKicked || mayAnnounceComing(id))
        toEveryone("'" + playerName(id) + texts.toEveryone);
    if (AddressRecord* record = addressRecord(id))
        record->cooldowns = m_slots[size_t(id)].cooldowns;
    GameState& gs = m_context.gs;
    if (gs.ent[id].head.type != kEntFree) m_context.game->destroy_player(gs, m_context.world, id);
    m_context.game->clearError();
    m_slots[size_t(id)] = Slot{};
    m_events.left(id);
    if (!m_context.net->remove(uint32_t(id))) {
        m_error << "error dropping client " << id << ": " << m_context.net->errorText();
        m_context.net->clearError();
        return false;
    }
    return true;
}

void Sessions::refuse(DropReason reason, const std::string& name) {
    const DropTexts texts = dropTexts(reason, m_website.get());
    m_context.messages->reply(S2C_DROP, dropParams(texts.toClient), kMessageBufferSize);
    AddressRecord& record =
        m_addresses.record(m_context.net->source().address.networkAddress(), m_context.now);
    if (m_addresses.mayAnnounceRefusal(record, m_context.now))
        toEveryone("'" + cleanName(name) + texts.toEveryone);
}

AddressRecord* Sessions::addressRecord(int id) {
    uint32_t address = 0;
    if (!m_context.net->getaddr(uint32_t(id), address)) {
        m_context.net->clearError();
        return nullptr;
    }
    return &m_addresses.record(address, m_context.now);
}

bool Sessions::mayAnnounceComing(int id) {
    AddressRecord* record = addressRecord(id);
    return !record || AddressBook::mayAnnounceComing(*record, m_context.now);
}

bool Sessions::nameTaken(const std::string& name, int except) const {
    for (int id = 0; id < kSlots; ++id) {
        if (id == except || m_context.gs.ent[id].head.type == kEntFree) continue;
        if (!m_slots[size_t(id)].connected && id < kFirstBotSlot) continue;
        if (sameName(playerName(id), name)) return true;
    }
    return false;
}

void Sessions::rename(int id, const std::string& name) {
    player_info_t& info = m_context.gs.player[id];
    std::memset(info.name, 0, sizeof info.name);
    std::memcpy(info.name, name.data(), std::min(name.size(), sizeof info.name - 1));
}

// A rename is cleaned, made distinct from the other players' names, and limited in rate;
// connecting names the player silently.
void Sessions::applyUserInfo(const VarStore& block, int id, bool silent) {
    player_info_t& info = m_context.gs.player[id];
    if (block.exists("name")) {
        std::string name = cleanName(block.get("name"));
        if (name == "Player" || name.empty()) name = randomName();
        name = distinctName(name,
                            [&](const std::string& candidate) { return nameTaken(candidate, id); });
        const std::string old = playerName(id);
        if (silent) {
            rename(id, name);
        } else if (name != old &&
                   takeTurn(id, Cooldowns::kRename, kRenameRepeatMs, "change your name")) {
            toEveryone("'" + old + "' is now known as '" + name + "'");
            rename(id, name);
        }
    }
    if (block.exists("cl_color_body")) readColour(block.get("cl_color_body"), info.body_color);
    if (block.exists("cl_color_eye")) readColour(block.get("cl_color_eye"), info.eye_color);
}

void Sessions::chat(int id, const std::string& text) {
    if (takeTurn(id, Cooldowns::kChat, kChatRepeatMs, "chat"))
        sendText(playerName(id) + ": " + sharedText(text), text_info::kChat, -1);
}

// Only an accepted command counts: a stale or repeated one changes nothing, not even what the
// others are told about readiness (that is announced from the frame). Nor does one too far ahead
// of the last: a client makes at most one a millisecond, so one from further ahead would only
// lock the real sender out until it caught up. The first command of a slot may carry any number:
// a client counts the ones it sent while proving its address.
void Sessions::applyInput(int id, const InputCmd& cmd) {
    InputCmd& stored = m_context.gs.input[id];
    Slot& slot = m_slots[size_t(id)];
    if (cmd.cmdseq <= stored.cmdseq) return;  // older or repeated
    if (stored.cmdseq != 0 &&
        cmd.cmdseq - stored.cmdseq > kCommandWindow + (m_context.now - slot.inputTime)) {
        ++m_context.traffic.farCommands;
        return;
    }
    slot.inputTime = m_context.now;
    measurePing(id, cmd);
    stored = cmd;
    stored.flags &= input::kReceivedMask;
}

void Sessions::stateSent(uint32_t gameseq) {
    m_sentStates[gameseq % kSentStates] = {gameseq, m_context.now};
}

// A ping sample is the time from sending a state to receiving the first input that acknowledges
// it, both on the server's clock; the client's own time field plays no part.
void Sessions::measurePing(int id, const InputCmd& cmd) {
    Slot& slot = m_slots[size_t(id)];
    const SentState& sent = m_sentStates[cmd.gameseq % kSentStates];
    if (cmd.gameseq == 0 || cmd.gameseq <= slot.pingAckSeq || sent.gameseq != cmd.gameseq) return;
    slot.pingAckSeq = cmd.gameseq;
    const uint32_t sample = std::min<uint32_t>(m_context.now - sent.time, 9999) * 16;
    // Smoothed over about eight samples; the first one stands alone.
    slot.pingMs = slot.pingMs == 0 ? sample : slot.pingMs - slot.pingMs / 8 + sample / 8;
}

void Sessions::publishPings() {
    for (int id = 0; id < kSlots; ++id) {
        const Slot& slot = m_slots[size_t(id)];
        m_context.gs.player[id].ping = slot.connected ? uint16_t((slot.pingMs + 8) / 16) : 0;
    }
}

}  // namespace va
