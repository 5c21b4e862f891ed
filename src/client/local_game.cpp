/*
 * Starts a game server as a child process of this same program, waits until it answers a query,
 * then connects to it as admin. startgame, hostgame and the cl_startgame request all go through
 * begin. begin applies the given pairs to the settings variables, checks that the map loads,
 * writes the server's configuration with a fresh admin password, picks a port and launches the
 * server. Each frame, step watches the child: while Starting it queries every kAskEveryMillis
 * until an answer moves it to Running and joins. connecting, joined and disconnectedByPlayer
 * decide when the game ends with the player, and end stops the server and forgets the passwords.
 */
#include "client/local_game.h"

#include "client/connection.h"
#include "console/config_text.h"
#include "console/file_system.h"
#include "console/line_parser.h"
#include "console/printable_text.h"
#include "game/bots.h"
#include "net/host_port.h"
#include "net/messages.h"
#include "platform/clock.h"
#include "platform/network_interfaces.h"
#include "platform/secure_random.h"
#include "platform/udp_socket.h"
#include "world/world.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace va {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kAskEveryMillis = 300;  // within the 4 answers a second a stranger gets
constexpr const char* kServerLog = "localserver.log";
constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kMapStart = "<map>";

struct Named {
    const char* word;
    int value;
};
// Modes as words; readNamed also takes any number, and applyPairs limits the result to 0 or 1.
constexpr Named kModes[] = {{"ffa", 0}, {"1v1", 1}};
// A whole number, the whole text.
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Empty text, trailing text as in "3x", a leading space or '+', and values out of int range
    // are all rejected.
    return !text.empty() && error == std::errc() && stop == end;
}

// A word of the table or a number.
bool readNamed(const std::string& text, std::span<const Named> table, int& value) {
    // Words are matched exactly, case included, before any number is tried.
    for (const Named& named : table)
        if (text == named.word) {
            value = named.value;
            return true;
        }
    return parseInt(text, value);
}

// A skill's name or a number.
bool readSkill(const std::string& text, int& value) {
    for (const BotSkill& skill : kBotSkills)
        if (text == skill.name) {
            // A skill's name stands for its inaccuracy value; a number is taken as the inaccuracy
            // itself.
            value = skill.inaccuracy;
            return true;
        }
    return parseInt(text, value);
}

// 24 letters and digits from the kernel's randomness: 142 bits.
std::string freshPassword() {
    static constexpr char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password;
    // The minus one leaves out the array's terminating null, so only real letters and digits are
    // picked.
    for (int i = 0; i < 24; ++i) password += kAlphabet[secureRandom32() % (sizeof kAlphabet - 1)];
    return password;
}

// A name the menu offers and a configuration line carries without quoting trouble.
bool plainMapName(const std::string& name) {
    // A name of at most 32 characters that FileSystem::staysInside accepts, made only of letters,
    // digits, '_', '-' and '.'.
    if (name.empty() || name.size() > 32 || !FileSystem::staysInside(name)) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

bool beginsAsMap(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char start[5] = {};
    // A file shorter than five bytes fails the read and is not a map; otherwise its first five
    // bytes must equal "<map>".
    return in.read(start, sizeof start) && std::string_view(start, sizeof start) == kMapStart;
}

}  // namespace

bool localServerConfig(const LocalGameSettings& settings, const std::string& adminPassword,
                       std::string& config, std::string& error) {
    // Name and password go between double quotes on a configuration line, so either of these
    // characters would break the line.
    if (!quotable(settings.name)) {
        error = "The server's name can't hold a double quote or a line break.";
        return false;
    }
    if (!quotable(settings.password)) {
        error = "The password can't hold a double quote or a line break.";
        return false;
    }
    std::ostringstream lines;
    // One set line per setting; text values are quoted and escaped, numbers written bare.
    lines << "set sv_adminpass \"" << quotedText(adminPassword) << "\"\n"
          << "set sv_name \"" << quotedText(settings.name) << "\"\n"
          << "set sv_password \"" << quotedText(settings.password) << "\"\n"
          << "set sv_maxclients " << settings.players << "\n"
          << "set g_mode " << settings.mode << "\n"
          << "set g_map \"" << quotedText(settings.map) << "\"\n"
          << "set g_timelimit " << settings.timelimit << "\n"
          << "set g_fraglimit " << settings.fraglimit << "\n"
          << "set bot_inacc " << settings.botInaccuracy << "\n";
    config = lines.str();
    return true;
}

std::vector<std::string> listMaps(const std::vector<std::string>& folders) {
    std::set<std::string> names;
    const std::vector<std::string> places =
        folders.empty() ? std::vector<std::string>{""} : folders;
    for (const std::string& folder : places) {
        std::error_code error;
        fs::directory_iterator entries(folder.empty() ? fs::path(".") : fs::path(folder), error);
        // A folder that cannot be opened is skipped without a word.
        if (error) continue;
        // A folder of thousands of files is looked at only so far.
        size_t looked = 0;
        for (const fs::directory_entry& entry : entries) {
            // The 4096 count restarts for each folder, but kMaxListedMaps caps the names across
            // all folders together.
            if (++looked > 4096 || names.size() >= kMaxListedMaps) break;
            const std::string name = entry.path().filename().string();
            // Passing error makes a failing entry read as not a regular file instead of throwing.
            if (plainMapName(name) && entry.is_regular_file(error) && beginsAsMap(entry.path()))
                names.insert(name);
        }
    }
    // The set returns the names sorted, and a name found in several folders appears once.
    return {names.begin(), names.end()};
}

LocalGame::LocalGame(Console& console, Connection& connection)
    : m_console(console), m_connection(connection) {}

// The server is stopped when this object goes, in any phase.
LocalGame::~LocalGame() { m_server.stop(); }

void LocalGame::start(const ClientStart& start) {
    // Only a pointer is kept: start.files must outlive this object.
    m_files = &start.files;
    m_startingRequest = m_startRequest.get();
    // The request is cleared once it has been taken, so it runs once only.
    m_startRequest.set("");
}

void LocalGame::frame(const FrameStep&) {
    // Cleared before it runs, so a request that fails is not retried on the next frame.
    if (!m_startingRequest.empty()) startFromCommandLine(std::exchange(m_startingRequest, ""));
    step(nowMillis());
}

void LocalGame::registerCommands(HelpTable& help) {
    static const CommandRow<LocalGame> kRows[] = {
        {"startgame", 1, &LocalGame::cmdStartGame, nullptr,
         "Usage: startgame [map name] [mode ffa|1v1] [bots 0-2] [skill easy|medium|hard]\n"
         "                 [timelimit minutes] [fraglimit frags]\n"
         "Starts a game against bots on this machine and joins it as its admin.\n"
         "What is not given comes from the cl_game_ settings."},
        {"hostgame", 1, &LocalGame::cmdHostGame, nullptr,
         "Usage: hostgame [the pairs of startgame] [name text] [players 2-6] [keep 0|1]\n"
         "Hosts a game for others on your networks and joins it as its admin.\n"
         "The password players need is cl_host_password."},
        {"stopgame", 1, &LocalGame::cmdStopGame, nullptr,
         "Usage: stopgame\nEnds the game you started or host."},
    };
    m_commands.add<LocalGame>(m_console, help, this, kRows);
}

void LocalGame::cmdStartGame(const Tokens& tokens) { begin(tokens, false); }

void LocalGame::cmdHostGame(const Tokens& tokens) { begin(tokens, true); }

void LocalGame::cmdStopGame(const Tokens&) {
    if (!running()) {
        m_console.out() << "You have started no game." << std::flush;
        return;
    }
    end();
    say("Your game has ended.");
}

void LocalGame::startFromCommandLine(const std::string& request) {
    const Tokens tokens = tokenize(request);
    if (tokens.empty()) return;
    const std::string kind = tokens[0];
    // The request's first token picks the kind, and its pairs then start at index 1, just as a
    // command's pairs follow the command word.
    if (kind != "bots" && kind != "host") {
        m_console.out() << "cl_startgame is bots or host, then pairs." << std::flush;
        return;
    }
    begin(tokens, kind == "host");
}

bool LocalGame::applyPairs(const Tokens& tokens, size_t first, bool host) {
    // Pairs are read two tokens at a time; a last key without a value is ignored silently.
    for (size_t i = first; i + 1 < tokens.size(); i += 2) {
        const std::string& key = tokens[i];
        const std::string& text = tokens[i + 1];
        int value = 0;
        // Each accepted pair sets a persistent variable, so it also holds for later games. Pairs
        // before a bad one stay applied.
        if (key == "map" && plainMapName(text)) {
            m_map.set(text);
        } else if (key == "mode" && readNamed(text, kModes, value) && (value == 0 || value == 1)) {
            m_mode.set(value);
        } else if (key == "bots" && parseInt(text, value) && value >= 0 && value <= 2) {
            m_botCount.set(value);
        } else if (key == "skill" && readSkill(text, value) && value >= 0) {
            m_skill.set(value);
        } else if (key == "timelimit" && parseInt(text, value) && value >= 0) {
            m_timelimit.set(value);
        } else if (key == "fraglimit" && parseInt(text, value) && value >= 0) {
            m_fraglimit.set(value);
        } else if (host && key == "name") {
            m_hostName.set(text);
        } else if (host && key == "players" && parseInt(text, value) && value >= 2 && value <= 6) {
            m_hostPlayers.set(value);
        } else if (host && key == "keep" && parseInt(text, value)) {
            m_hostKeep.set(value != 0 ? 1 : 0);
        } else {
            m_console.out() << "Can't start a game with " << printableText(key) << " "
                            << printableText(text) << "; see help "
                            << (host ? "hostgame" : "startgame") << "." << std::flush;
            return false;
        }
    }
    return true;
}

LocalGameSettings LocalGame::currentSettings(bool host) const {
    LocalGameSettings settings;
    settings.map = m_map.get();
    // Values are clamped here whatever the variables hold: any mode but 1 becomes ffa, bots are 0
    // to 2, limits at least 0.
    settings.mode = m_mode.get() == 1 ? 1 : 0;
    settings.bots = std::clamp(m_botCount.get(), 0, 2);
    settings.botInaccuracy = std::max(m_skill.get(), 0);
    settings.timelimit = std::max(m_timelimit.get(), 0);
    settings.fraglimit = std::max(m_fraglimit.get(), 0);
    settings.host = host;
    const std::string player = m_playerName.get();
    if (host && !m_hostName.get().empty())
        settings.name = m_hostName.get();
    else
        settings.name = player == kDefaultPlayerName ? "A local game" : player + "'s game";
    settings.password = host ? m_hostPassword.get() : "";
    // A game for this machine alone always has 6 slots.
    settings.players = host ? std::clamp(m_hostPlayers.get(), 2, 6) : 6;
    return settings;
}

void LocalGame::begin(const Tokens& tokens, bool host) {
    // startgame's pairs follow the command; cl_startgame's follow its kind.
    if (!applyPairs(tokens, 1, host)) return;
    const LocalGameSettings settings = currentSettings(host);
    // Checked again because applyPairs checks only a map given as a pair, not the map variable's
    // current value.
    if (!plainMapName(settings.map)) {
        fail("There is no map '" + printableText(settings.map) + "'.");
        return;
    }
    if (!mapLoads(settings.map)) return;
    std::string config, error;
    const std::string password = freshPassword();
    if (!localServerConfig(settings, password, config, error)) {
        fail(error);
        return;
    }
    // Every check has passed before this, so a request that fails leaves a running game untouched.
    end();  // one game at a time: the one running gives way, and its port
    const int port = choosePort(host);
    // Port 0 means choosePort has already reported the failure.
    if (port == 0 || !launch(settings, config, port)) return;
    m_password = password;
    m_phase = Phase::Starting;
    m_startedAt = nowMillis();
    // Set one interval back, so the first step queries at once.
    m_lastAsked = m_startedAt - kAskEveryMillis;
    say(host ? "Starting your game for others..." : "Starting your game...");
}

// The server would load the map only after it started, and then serve an empty world: a map
// that does not load is said here, before anything runs.
bool LocalGame::mapLoads(const std::string& map) {
    // Without a file system nothing can be opened, so the map counts as missing.
    auto in = m_files ? m_files->openRead(map) : nullptr;
    if (!in || in->fail()) {
        fail("There is no map '" + map + "'.");
        return false;
    }
    // The map is loaded fully into a throwaway World only to learn whether it loads.
    World world;
    if (!world.load(*in)) {
        fail("The map '" + map + "' does not load: " + world.errorText());
        return false;
    }
    return true;
}

// A game for this machine alone takes any port the system has free; a hosted one the first free
// port from net_port, so that friends find it where they look.
int LocalGame::choosePort(bool host) {
    UdpSocket probe;
    if (!host) {
        // Binding port 0 on loopback lets the system choose, and localPort reads back the choice.
        if (probe.open() && probe.bind(0, {127, 0, 0, 1})) return probe.localPort();
        fail("No free port on this machine for the game.");
        return 0;
    }
    // The range is kept within 65535: net_port 65535 starts it at 65536 - kHostPorts, so its last
    // port is 65535.
    const int first = std::clamp(m_hostPort.get(), 1, 65535 - kHostPorts + 1);
    for (int port = first; port < first + kHostPorts; ++port) {
        UdpSocket socket;
        if (socket.open() && socket.bind(uint16_t(port))) return port;
    }
    fail("No free port from " + std::to_string(first) + " to " +
         std::to_string(first + kHostPorts - 1) + ": is another game running?");
    return 0;
}

bool LocalGame::launch(const LocalGameSettings& settings, const std::string& config, int port) {
    ChildLaunch child;
    std::error_code noLink;
    const fs::path self = fs::read_symlink("/proc/self/exe", noLink);
    // /proc/self/exe runs this very program even when an upgrade replaced its file meanwhile.
    child.program = "/proc/self/exe";
    // The first argument is the program's own path, or a fixed name when the link cannot be read.
    child.arguments = {noLink ? "varena" : self.string(),
                       "server",
                       "net_port",
                       std::to_string(port),
                       "sv_config",
                       "/proc/self/fd/3"};
    if (!settings.host) {
        // A game for this machine alone binds only to loopback.
        child.arguments.push_back("net_ip");
        child.arguments.push_back(kLoopback);
    }
    // The configuration, admin password included, travels as private input rather than in the
    // arguments; the server reads it from the path given to sv_config.
    child.privateInput = config;
    child.logPath = m_files ? m_files->writePath(kServerLog) : kServerLog;
    std::string error;
    if (!m_server.start(child, error)) {
        fail("The game's server did not start: " + error);
        return false;
    }
    m_port = port;
    // The client always joins through loopback, even when it hosts.
    m_address = std::string(kLoopback) + ":" + std::to_string(port);
    m_hosting = settings.host;
    m_playersPassword = settings.password;
    // keep is honoured only for a hosted game.
    m_keepRunning = settings.host && m_hostKeep.on();
    m_bots = settings.bots;
    m_firstJoin = true;
    return true;
}

void LocalGame::step(uint32_t now) {
    if (m_phase == Phase::Idle) return;
    if (!m_server.running()) {
        // An exit while still starting is reported with the last line of the server's log; a later
        // exit with its status.
        const bool wasStarting = m_phase == Phase::Starting;
        const int status = m_server.exitStatus();
        m_phase = Phase::Idle;
        m_probe.reset();
        const std::string why = serverLogTail();
        if (wasStarting)
            fail("The game's server stopped at start" + (why.empty() ? "." : ": " + why));
        else
            say("Your game's server has stopped (status " + std::to_string(status) + ").");
        return;
    }
    if (m_phase != Phase::Starting) return;
    // Unsigned subtraction stays right when the millisecond clock wraps.
    if (now - m_startedAt >= kAnswerMillis) {
        end();
        fail("The game's server did not answer within " + std::to_string(kAnswerMillis / 1000) +
             " seconds.");
        return;
    }
    checkAnswer();
    // The answer is checked before a new query, because askServer replaces the probe and drops its
    // socket.
    if (m_phase == Phase::Starting && now - m_lastAsked >= kAskEveryMillis) askServer(now);
}

void LocalGame::askServer(uint32_t now) {
    m_lastAsked = now;
    // One log is shared by every probe of the run.
    if (!m_transportLog) m_transportLog = std::make_unique<std::ostringstream>();
    m_probe = std::make_unique<NetClient>(*m_transportLog);
    const uint8_t query = C2S_QUERY;
    // A probe that cannot open or send is dropped, and the next ask comes one interval later.
    if (!m_probe->init(kLoopback, uint16_t(m_port)) || !m_probe->send(&query, 1)) m_probe.reset();
}

namespace {

// Notes whether the server answered the query.
class AnswerHandler : public NetClientHandler {
public:
    bool handleDatagram(const uint8_t* data, int32_t length) override {
        if (length > 0 && data[0] == S2C_QUERYREPLY) answered = true;
        return false;
    }
    bool answered = false;
};

}  // namespace

void LocalGame::checkAnswer() {
    if (!m_probe) return;
    AnswerHandler handler;
    // A refused query (nothing bound yet) is an error of the socket, not of the game: ask again.
    if (!m_probe->loop(handler)) m_probe.reset();
    if (!handler.answered) return;
    m_probe.reset();
    m_phase = Phase::Running;
    joinServer();
}

void LocalGame::joinServer() {
    m_connection.connect(m_address);
    // The state is read right after connect; anything but kConnected ends the game.
    if (m_connection.state() != kConnected) {
        end();
        fail("The game's server did not let you in.");
        return;
    }
    if (m_hosting) {
        say("Your game runs. Friends join at " + joinAddresses() + ".");
    } else {
        say("Your game runs.");
    }
}

void LocalGame::connecting(const std::string& address) {
    m_inside = false;  // whatever was played is left now
    // Connecting to this game's own address keeps it; connecting elsewhere ends it unless it is a
    // hosted game kept running.
    if (running() && !m_keepRunning && !isOwnAddress(address)) {
        end();
        say("Your game has ended.");
    }
}

void LocalGame::joined(const std::string& address) {
    if (m_phase != Phase::Running || !isOwnAddress(address)) return;
    m_inside = true;
    // The admin parameters go with every join, while ready and the bots come only on the first.
    m_connection.sendParams(C2S_ADMIN, adminParams(m_password));
    if (!std::exchange(m_firstJoin, false)) return;
    // The bots come once the player is in and ready: two bots alone would start a countdown
    // that the player's arrival aborts.
    m_console.execute("ready", true);
    for (int i = 0; i < m_bots; ++i) m_console.execute("rc addbot", true);
}

std::string LocalGame::playersPassword(const std::string& address) const {
    // The password is given only for this game's address.
    return isThisGame(address) ? m_playersPassword : "";
}

void LocalGame::disconnectedByPlayer() {
    m_inside = false;
    if (running() && !m_keepRunning) {
        end();
        say("Your game has ended.");
    }
}

void LocalGame::end() {
    // Calling it again once idle does nothing.
    if (m_phase == Phase::Idle) return;
    m_phase = Phase::Idle;
    m_probe.reset();
    m_server.stop();
    // Both passwords are forgotten, so a later game never reuses them.
    m_password.clear();
    m_playersPassword.clear();
    // Left at once rather than by the server's silence.
    if (m_inside && m_connection.state() == kConnected) m_connection.leaveAll();
    m_inside = false;
}

// Prints like say and also leaves the text as the status.
void LocalGame::fail(const std::string& why) {
    m_console.out() << why << std::flush;
    m_status.set(why);
}

void LocalGame::say(const std::string& status) {
    m_console.out() << status << std::flush;
    m_status.set(status);
}

// The server's last line before it stopped: why it stopped, as it said it.
std::string LocalGame::serverLogTail() const {
    std::ifstream in(m_files ? m_files->writePath(kServerLog) : kServerLog);
    std::string line, last;
    // Reads at most 10000 lines, keeps the last non-empty one and cuts it to 160 characters.
    for (int lines = 0; lines < 10000 && std::getline(in, line); ++lines)
        if (!line.empty()) last = line;
    return printableText(last.substr(0, 160));
}

std::string LocalGame::joinAddresses() const {
    std::string list;
    for (const Ipv4Network& network : localIpv4Networks()) {
        if (!list.empty()) list += " or ";
        list += Ipv4Address(network.address, 0).dotted() + ":" + std::to_string(m_port);
    }
    return list.empty() ? "this machine's address, port " + std::to_string(m_port) : list;
}

bool LocalGame::isOwnAddress(const std::string& address) const {
    const HostPort target = splitHostPort(address, kDefaultServerPort);
    // The address is split with the default server port, and any port other than this game's is
    // never its own.
    if (target.port != m_port) return false;
    // Only text is matched: loopback names and this machine's own dotted addresses, with no other
    // host name resolved.
    if (target.host == "localhost" || target.host.starts_with("127.")) return true;
    for (const Ipv4Network& network : localIpv4Networks())
        if (Ipv4Address(network.address, 0).dotted() == target.host) return true;
    return false;
}

}  // namespace va
