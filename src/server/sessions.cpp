// A client's life on the server: connecting with password and version checks, names and colours,
// the seven drop reasons, and answers to anonymous queries.
#include "server/server_app.h"

#include "console/number_text.h"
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

std::string ServerApp::playerName(int id) const {
    if (id < 0 || id >= kSlots) return "";
    return va::playerName(m_gs, id);
}

std::array<bool, ServerApp::kSlots> ServerApp::connectedFlags() const {
    std::array<bool, kSlots> flags{};
    for (int id = 0; id < kSlots; ++id) flags[size_t(id)] = m_slots[size_t(id)].connected;
    return flags;
}

VoteBox::Voters ServerApp::voters() const {
    VoteBox::Voters voters;
    for (uint32_t id = 0; id < kSlots; ++id) {
        uint32_t address = 0;
        if (m_slots[id].connected && m_net->getaddr(id, address)) voters[id] = address;
    }
    return voters;
}

bool ServerApp::is_connected(int id) const {
    return id >= 0 && id < kSlots && m_slots[size_t(id)].connected;
}

void ServerApp::sendText(const std::string& text, const char* info, int target, bool log) {
    const VarStore params = textParams(text, info);
    if (target < 0)
        m_messages->sendToAll(connectedFlags(), S2C_TEXT, params);
    else
        m_messages->send(uint32_t(target), S2C_TEXT, params);
    if (log) std::cerr << target << ": " << text << std::endl;
}

void ServerApp::to_everyone(const std::string& text) { sendText(text, text_info::kPlain, -1); }

void ServerApp::to_client(int id, const std::string& text) {
    sendText(text, text_info::kPlain, id);
}

// A newcomer that proved its address and passed the password and version checks (admission.cpp)
// becomes a player; its S2C_INIT went out with its connect.
bool ServerApp::addClient(const VarStore& block, int id, bool guest) {
    if (!m_game->create_player(m_gs, m_world, id)) {
        m_error << "can't add client: " << m_game->errorText();
        std::cerr << "can't add client: " << m_game->errorText() << std::endl;
        m_game->clearError();
        // A player that was made but could not spawn must not block the slot for the next try.
        if (m_gs.ent[id].head.type != kEntFree) m_game->destroy_player(m_gs, m_world, id);
        return false;
    }
    applyUserInfo(block, id, true);
    Slot& slot = m_slots[size_t(id)];
    slot = Slot{};
    slot.connected = true;
    slot.deadline = m_serverTime + clientTimeout();
    slot.teamTime = m_serverTime;
    // The cooldowns of the address's last connection still run: reconnecting undoes none.
    if (const AddressRecord* record = addressRecord(uint32_t(id))) {
        slot.teamTime = std::max(slot.teamTime, record->teamTime);
        slot.voteTime = record->voteTime;
        slot.chatTime = record->chatTime;
        slot.renameTime = record->renameTime;
    }
    m_votes.clear(id);
    m_policy->on_connect(id);
    const std::string name = playerName(id);
    if (!mayAnnounceComing(id)) return true;
    to_everyone("'" + name + "' connected.");
    if (guest)
        to_everyone("'" + name + " is running an old version and should download an update from " +
                    m_website.get() +
                    ", but is currently permitted to play because he is one of "
                    "the first 3 players.");
    return true;
}

// Only for a connected slot: newcomers are refused by refuseNewcomer.
bool ServerApp::dropClient(int id, DropReason reason) {
    if (id < 0 || id >= kSlots || !m_slots[size_t(id)].connected) return false;
    const DropTexts texts = dropTexts(reason, m_website.get());
    m_messages->send(uint32_t(id), S2C_DROP, dropParams(texts.toClient));
    // Leaving by choice, by silence or by sending garbage is the client's doing; a kick is not.
    if (reason == DropReason::kKicked || mayAnnounceComing(id))
        to_everyone("'" + playerName(id) + texts.toEveryone);
    saveCooldowns(id);
    Slot& slot = m_slots[size_t(id)];
    if (m_gs.ent[id].head.type != kEntFree) m_game->destroy_player(m_gs, m_world, id);
    m_game->clearError();
    slot = Slot{};
    m_policy->on_disconnect(id);
    m_votes.clear(id);
    if (!m_net->remove(uint32_t(id))) {
        m_error << "error dropping client " << id << ": " << m_net->errorText();
        m_net->clearError();
        return false;
    }
    return true;
}

// The newcomer proved its address, so its reason reaches it and, now and then, the others hear
// of it; no slot was touched.
void ServerApp::refuseNewcomer(DropReason reason, const std::string& name) {
    const DropTexts texts = dropTexts(reason, m_website.get());
    m_messages->reply(S2C_DROP, dropParams(texts.toClient), kMessageBufferSize);
    AddressRecord& record =
        m_addresses.record(m_net->source().address.networkAddress(), m_serverTime);
    if (m_addresses.mayAnnounceRefusal(record, m_serverTime))
        to_everyone("'" + cleanName(name) + texts.toEveryone);
}

AddressRecord* ServerApp::addressRecord(uint32_t id) {
    uint32_t address = 0;
    if (!m_net->getaddr(id, address)) {
        m_net->clearError();
        return nullptr;
    }
    return &m_addresses.record(address, m_serverTime);
}

bool ServerApp::mayAnnounceComing(int id) {
    AddressRecord* record = addressRecord(uint32_t(id));
    return !record || AddressBook::mayAnnounceComing(*record, m_serverTime);
}

void ServerApp::saveCooldowns(int id) {
    AddressRecord* record = addressRecord(uint32_t(id));
    if (!record) return;
    const Slot& slot = m_slots[size_t(id)];
    record->teamTime = slot.teamTime;
    record->voteTime = slot.voteTime;
    record->chatTime = slot.chatTime;
    record->renameTime = slot.renameTime;
}

bool ServerApp::nameTaken(const std::string& name, int except) const {
    for (int id = 0; id < kSlots; ++id) {
        if (id == except || m_gs.ent[id].head.type == kEntFree) continue;
        if (!m_slots[size_t(id)].connected && id < kFirstBotSlot) continue;
        if (sameName(playerName(id), name)) return true;
    }
    return false;
}

// A rename is cleaned, made distinct from the other players' names, and limited in rate;
// connecting names the player silently.
void ServerApp::applyUserInfo(const VarStore& block, int id, bool silent) {
    player_info_t& info = m_gs.player[id];
    if (block.exists("name")) {
        std::string name = cleanName(block.get("name"));
        if (name == "Player" || name.empty()) name = randomName();
        name = distinctName(name,
                            [&](const std::string& candidate) { return nameTaken(candidate, id); });
        const std::string old = playerName(id);
        Slot& slot = m_slots[size_t(id)];
        if (silent) {
            std::memset(info.name, 0, sizeof info.name);
            std::memcpy(info.name, name.data(), name.size());
        } else if (name != old && m_serverTime < slot.renameTime) {
            to_client(id, "You must wait " + std::to_string(slot.renameTime - m_serverTime) +
                              " msec to change your name.");
        } else if (name != old) {
            slot.renameTime = m_serverTime + kRenameRepeatMs;
            to_everyone("'" + old + "' is now known as '" + name + "'");
            std::memset(info.name, 0, sizeof info.name);
            std::memcpy(info.name, name.data(), name.size());
        }
    }
    if (block.exists("cl_color_body")) readColour(block.get("cl_color_body"), info.body_color);
    if (block.exists("cl_color_eye")) readColour(block.get("cl_color_eye"), info.eye_color);
}

}  // namespace va
