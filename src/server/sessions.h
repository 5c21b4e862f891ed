// A client's life on the server, slot by slot: joining once admitted, names and colours, the
// commands it sends and the pings they show, the cooldowns on what it may repeat, silence and
// the seven drop reasons, and the text the server sends to one client or to all. What the server
// remembers of an address across its connections (the address book) lives here too.
#pragma once

#include "console/command_table.h"
#include "net/messages.h"
#include "server/address_book.h"
#include "server/cooldowns.h"
#include "server/server_context.h"
#include "server/vote_box.h"

#include <array>
#include <optional>
#include <sstream>
#include <string>

namespace va {

// What the other components hear of clients coming and going.
class SessionEvents {
public:
    virtual ~SessionEvents() = default;
    // The slot is connected; its player is made and named; nobody has heard of it yet.
    virtual void joined(int id) = 0;
    // The slot's player is gone; the transport still knows the id.
    virtual void left(int id) = 0;
};

class Sessions {
public:
    static constexpr int kSlots = 8;
    static constexpr int kMaxHumanClients = 6;  // ids 6 and 7 belong to the bots
    static constexpr uint32_t kMinClientTimeoutMs = 1000;

    Sessions(ServerContext& context, SessionEvents& events)
        : m_context(context), m_events(events) {}

    VarTable& table() { return m_table; }
    void registerCommands(HelpTable& help);

    bool connected(int id) const { return id >= 0 && id < kSlots && m_slots[size_t(id)].connected; }
    bool anyoneConnected() const;
    int connectedCount() const;
    // Whether some connected client sends from this address.
    bool holdsAddress(uint32_t address) const;
    // The address a connected client sends from, which it proved when it was admitted.
    std::optional<uint32_t> address(int id) const;
    // The voter of each slot: its address while connected.
    VoteBox::Voters voters() const;
    // sv_maxclients as it was set.
    int maxClients() const { return m_maxClients.get(); }
    // Free for a newcomer: below sv_maxclients (and 6), not connected, no player in it.
    bool slotFree(int id) const;

    // A newcomer proved its address and passed the password and version checks: it becomes a
    // player. guest: an old client admitted as one of the first three.
    bool add(const VarStore& block, int id, bool guest);
    // Only for a connected slot.
    bool drop(int id, DropReason reason);
    // A newcomer that proved its address is refused: its reason reaches it, and now and then a
    // line the others (name is the name its block asked for); no slot was touched.
    void refuse(DropReason reason, const std::string& name);
    // The slot sent something: its silence starts again.
    void heard(int id);
    // Drops every connected slot that has been silent for sv_timeout.
    void dropSilent();
    // Ids the transport knows and slots that are connected must agree; a ghost is removed.
    void checkTransport();

    void applyUserInfo(const VarStore& block, int id, bool silent);
    std::string playerName(int id) const;
    bool nameTaken(const std::string& name, int except) const;
    // A chat line to everyone, at most one every few hundred milliseconds.
    void chat(int id, const std::string& text);
    // Stores an input command that is newer than the last and not too far ahead of it.
    void applyInput(int id, const InputCmd& cmd);
    // A state went out to the clients now: the inputs that acknowledge it give ping samples.
    void stateSent(uint32_t gameseq);
    // Into the game state, after the step (which would otherwise derive them from the clients'
    // own clocks).
    void publishPings();

    // True (and starts the cooldown of ms) when the client may do this now; otherwise it is told
    // "You must wait N msec to " + what + ".".
    bool takeTurn(int id, Cooldowns::Kind kind, uint32_t ms, const std::string& what);
    AddressBook& addresses() { return m_addresses; }

    // Text to one client (target >= 0) or all, with its class; logged unless log is false.
    void sendText(const std::string& text, const char* info, int target, bool log = true);
    void toEveryone(const std::string& text) { sendText(text, text_info::kPlain, -1); }
    void toClient(int id, const std::string& text) { sendText(text, text_info::kPlain, id); }
    std::array<bool, kSlots> connectedFlags() const;

private:
    struct Slot {
        bool connected = false;
        uint32_t deadline = 0xffffffffu;
        uint32_t inputTime = 0;  // when the last command was accepted
        Cooldowns cooldowns;
        uint32_t pingAckSeq = 0;  // the newest acknowledged state that gave a ping sample
        uint32_t pingMs = 0;      // smoothed, in 1/16 ms
    };
    // When each recent state went out, to measure pings on the server's own clock.
    struct SentState {
        uint32_t gameseq = 0, time = 0;
    };
    static constexpr size_t kSentStates = 128;

    // The record of the address the slot's client sends from; nullptr when the transport does
    // not know the id.
    AddressRecord* addressRecord(int id);
    void measurePing(int id, const InputCmd& cmd);
    bool mayAnnounceComing(int id);
    void rename(int id, const std::string& name);
    uint32_t clientTimeout() const;
    void cmdKick(const Tokens& tokens);
    void cmdSay(const Tokens& tokens);

    ServerContext& m_context;
    SessionEvents& m_events;
    std::ostringstream m_error;  // failed adds and drops, printed with the next failed drop
    std::array<Slot, kSlots> m_slots;
    std::array<SentState, kSentStates> m_sentStates{};
    AddressBook m_addresses;
    CommandSet m_commands;

    VarTable m_table;
    const IntVar& m_maxClients = m_table.add<IntVar>(
        {"sv_maxclients", "6", 0, "Players who may be connected at once (6 at most)."});
    const TextVar& m_website = m_table.add<TextVar>(
        {"sv_website", "https://varena.example.org", 0, "Where old clients are told to update."});
    // Below kMinClientTimeoutMs (a slip of the operator's) it counts as that.
    const IntVar& m_clientTimeout = m_table.add<IntVar>(
        {"sv_timeout", "20000", 0,
         "Milliseconds of silence before a client is dropped (1000 at least)."});
};

}  // namespace va
