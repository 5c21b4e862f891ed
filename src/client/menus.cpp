// The menu tree as the client ships it, its cursor, and the server-list pages.
#include "client/menus.h"

#include "client/server_browser.h"
#include "console/console.h"
#include "platform/key_codes.h"

#include <cctype>
#include <initializer_list>

namespace va {
namespace {

constexpr size_t kServersPerPage = 8;

struct Entry {
    const char* label;
    std::string command;
};

MenuItem* subMenu(MenuItem& parent, const char* label, std::string command = {}) {
    return parent.add(label, std::move(command), false);
}

void addEntries(MenuItem& menu, std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) menu.add(entry.label, entry.command);
}

void buildMultiplayer(MenuItem& root) {
    MenuItem& menu = *subMenu(root, "multiplayer");
    menu.add("update server list", "refresh");
    subMenu(menu, "view server list", kServersCommand);
    addEntries(menu, {
                         {"refresh server...", "help refresh; msgmode refresh"},
                         {"connect to server...", "help connect; msgmode connect"},
                         {"reconnect to last server", "reconnect"},
                         {"disconnect", "disconnect"},
                         {"enter password...", settingCommand("password")},
                     });
}

void buildControls(MenuItem& setup) {
    MenuItem& controls = *subMenu(setup, "customize controls");
    MenuItem& movement = *subMenu(controls, "movement");
    movement.add("view current binds...",
                 "xvbind move_forward move_back move_left move_right move_jump;ui_condown 1");
    for (const char* command :
         {"move_forward", "move_back", "move_left", "move_right", "move_jump"})
        movement.add(std::string("bind key to ") + command, std::string("xqbind ") + command);

    MenuItem& weapons = *subMenu(controls, "weapons");
    addEntries(weapons, {
                            {"  - fire method #1 - ", ""},
                            {"view current binds...", "xvbind fire1 fire2 fire3;ui_condown 1"},
                            {"bind key to fire1 (rail)", "xqbind fire1"},
                            {"bind key to fire2 (rocket)", "xqbind fire2"},
                            {"bind key to fire3 (lightning)", "xqbind fire3"},
                            {"  - fire method #2 - ", ""},
                            {"view current binds...",
                             "xvbind fire \"weapon 1\" \"weapon 2\" \"weapon 3\";ui_condown 1"},
                            {"bind key to fire (selected weapon)", "xqbind fire"},
                            {"bind key to weapon 1 (rail)", "xqbind weapon 1"},
                            {"bind key to weapon 2 (rocket)", "xqbind weapon 2"},
                            {"bind key to weapon 3 (lightning)", "xqbind weapon 3"},
                        });

    MenuItem& misc = *subMenu(controls, "misc");
    misc.add("view current binds...",
             "xvbind scores msgmode ready notready spec play;ui_condown 1");
    for (const char* command : {"scores", "msgmode", "ready", "notready", "spec", "play"})
        misc.add(std::string("bind key to ") + command, std::string("xqbind ") + command);

    subMenu(controls, "unbind all keys")->add("confirm", "unbindall");
}

// A toggle: cycle the variable, then show its new value.
std::string toggle(const std::string& variable) { return "cycle " + variable + ";" + variable; }

void buildMoreSettings(MenuItem& setup) {
    MenuItem& more = *subMenu(setup, "more settings");
    addEntries(*subMenu(more, "sound settings"),
               {
                   {"change sound volume...", settingCommand("s_volume")},
                   {"toggle whether sound is enabled", toggle("s_enabled")},
                   {"toggle damage notification beeps", toggle("s_hitbeeps")},
                   {"toggle chat notification beeps", toggle("s_chatbeeps")},
                   {"change sound distance factor...", settingCommand("s_distancefactor")},
                   {"change sound doppler factor...", settingCommand("s_dopplerfactor")},
                   {"change max sound attenuation distance...", settingCommand("s_maxdistance")},
                   {"change min sound attenuation distance...", settingCommand("s_mindistance")},
                   {"change sound rolloff factor...", settingCommand("s_rollofffactor")},
               });
    addEntries(*subMenu(more, "net settings"),
               {
                   {"change error decay factor...", settingCommand("net_errordecay")},
                   {"change client to server input rate...", settingCommand("net_inputrate")},
                   {"change master server address...", settingCommand("net_master")},
                   {"change timeout interval...", settingCommand("net_timeout")},
                   {"change query rate...", settingCommand("net_queryrate")},
               });
    addEntries(*subMenu(more, "xhair settings"),
               {
                   {"change crosshair color...", settingCommand("crosshair_color")},
                   {"change crosshair size...", settingCommand("crosshair_size")},
                   {"change crosshair style...", settingCommand("crosshair_style")},
                   {"change crosshair width...", settingCommand("crosshair_width")},
               });
    addEntries(*subMenu(more, "visual settings"),
               {
                   {"change fov...", settingCommand("fov")},
                   {"change rail offset...", settingCommand("cg_railoffset")},
                   {"change shaft offset...", settingCommand("cg_shaftoffset")},
                   {"toggle shaft smoothing", toggle("cg_smoothshaft")},
                   {"toggle force enemy colors", toggle("cg_forcecolors")},
                   {"set forced enemy colors", settingCommand("cg_enemycolors")},
               });
    addEntries(*subMenu(more, "ui settings"),
               {
                   {"toggle scoreboard style", toggle("ui_oldscoreboard")},
                   {"toggle condown input", toggle("ui_nocondowninput")},
                   {"toggle printing from console", toggle("ui_noprint")},
                   {"change big message time...", settingCommand("ui_bigmsgtime")},
                   {"toggle auto cfg save/load", toggle("ui_autocfg")},
                   {"toggle F1 as console key", toggle("ui_f1console")},
               });
}

void buildSetup(MenuItem& root) {
    MenuItem& setup = *subMenu(root, "setup");
    addEntries(setup, {
                          {"exec cfg...", "help exec;msgmode exec"},
                          {"write cfg...", "help writecfg;msgmode writecfg"},
                          {"change name...", settingCommand("name")},
                          {"change mouse sens...", settingCommand("sens")},
                          {"toggle invert vertical sensitivity",
                           "product sens_pitch -1 $sens_pitch;sens_pitch;sens_yaw"},
                      });
    buildControls(setup);
    addEntries(*subMenu(setup, "player settings"),
               {
                   {"change body color...", settingCommand("cl_color_body")},
                   {"change eye color...", settingCommand("cl_color_eye")},
               });
    addEntries(*subMenu(setup, "input settings"),
               {
                   {"change mouse accel...", settingCommand("sens_accel")},
                   {"change vertical sensitivity factor...", settingCommand("sens_pitch")},
                   {"change horizontal sensitivity factor...", settingCommand("sens_yaw")},
               });
    buildMoreSettings(setup);
}

void buildTutorial(MenuItem& root) {
    MenuItem& tutorial = *subMenu(root, "tutorial");
    tutorial.add("view general tutorial", "demo tut_general");
    for (const char* map : {"1", "2", "3"}) {
        const std::string name = std::string("vamap") + map;
        MenuItem& maps = *subMenu(tutorial, (name + " tutorials").c_str());
        maps.add("view " + name + " overview", std::string("demo tut_strat") + map);
        maps.add("view " + name + " tricks", std::string("demo tut_trix") + map);
    }
}

void buildVoting(MenuItem& root) {
    MenuItem& voting = *subMenu(root, "voting");
    MenuItem& map = *subMenu(voting, "vote map");
    for (const char* name : {"vamap1", "vamap2", "vamap3", "classic"})
        map.add(name, std::string("vote map ") + name);
    map.add("other...", "msgmode vote map");
    MenuItem& mode = *subMenu(voting, "vote mode");
    for (const char* name : {"ffa", "1v1"}) mode.add(name, std::string("vote mode ") + name);
    MenuItem& timelimit = *subMenu(voting, "vote timelimit");
    for (const char* value : {"0", "5", "10", "15", "20"})
        timelimit.add(value, std::string("vote timelimit ") + value);
    timelimit.add("other...", "msgmode vote timelimit");
    MenuItem& fraglimit = *subMenu(voting, "vote fraglimit");
    for (const char* value : {"0", "10", "25", "50", "100"})
        fraglimit.add(value, std::string("vote fraglimit ") + value);
    fraglimit.add("other...", "msgmode vote fraglimit");
    addEntries(*subMenu(voting, "vote kick"), {
                                                  {"view client list", "lp;ui_condown 1"},
                                                  {"kick client by id...", "msgmode vote kick"},
                                              });
    MenuItem& more = *subMenu(voting, "more votes");
    for (const char* name :
         {"start_health", "start_armor", "start_rockets", "start_slugs", "start_cells"})
        more.add(std::string("vote ") + name, std::string("msgmode vote ") + name);
}

void buildAdmin(MenuItem& root) {
    MenuItem& admin = *subMenu(root, "admin");
    addEntries(admin, {
                          {"request admin privileges...", "help admin; msgmode admin"},
                          {"--", ""},
                          {"check server bandwidth usage", "rc bandwidth"},
                          {"restart map", "rc maprestart"},
                          {"force match start", "rc readyall"},
                          {"add bot", "rc addbot"},
                          {"remove bot", "rc rembot"},
                      });
    addEntries(*subMenu(admin, "change bot difficulty"),
               {
                   {"0 (nightmare)", "rc set bot_inacc 0"},
                   {"200 (hard)", "rc set bot_inacc 200"},
                   {"350 (medium)", "rc set bot_inacc 350"},
                   {"500 (easy)", "rc set bot_inacc 500"},
                   {"other...", "msgmode rc set bot_inacc"},
               });
}

void buildDemos(MenuItem& root) {
    addEntries(*subMenu(root, "demos"),
               {
                   {"record demo...", "help record; msgmode record"},
                   {"stop recording", "stop"},
                   {"play demo...", "help demo; msgmode demo"},
                   {"change demo playback speed...", settingCommand("demoscale")},
               });
}

// An address as the browser writes it (host or dotted quad, and a port): anything else, say a
// ';' from a hostile reply, would change the command the entry runs, so it gets none.
bool plainAddress(const std::string& address) {
    if (address.empty() || address.size() > 255) return false;
    for (const char c : address)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

}  // namespace

MenuItem* MenuItem::add(std::string label, std::string command, bool leaf) {
    auto item = std::make_unique<MenuItem>();
    item->label = std::move(label);
    item->command = std::move(command);
    item->parent = this;
    item->leaf = leaf;
    children.push_back(std::move(item));
    return children.back().get();
}

std::string settingCommand(const std::string& variable) {
    return "echo Change setting '" + variable + "' to? (current value: $" + variable +
           "); msgmode set " + variable;
}

void buildMenuTree(MenuItem& root) {
    root.label = "velkor arena";
    root.leaf = false;
    buildMultiplayer(root);
    buildSetup(root);
    buildTutorial(root);
    subMenu(root, "game");
    addEntries(*root.children.back(), {
                                          {"join the spectators", "spec"},
                                          {"join the players", "play"},
                                          {"ready to start", "ready"},
                                          {"no longer ready", "notready"},
                                      });
    buildVoting(root);
    buildAdmin(root);
    buildDemos(root);
    root.add("quick help",
             "echo Use uparrow, downarrow, enter, backspace to navigate the menu;"
             "echo Use escape to toggle the menu, and ~ (tilde) to toggle the console.");
    root.add("quit", "quit");
}

void MenuCursor::up() {
    const size_t count = m_current->children.size();
    if (count > 0) m_selected = (m_selected + count - 1) % count;
}

void MenuCursor::down() {
    const size_t count = m_current->children.size();
    if (count > 0) m_selected = (m_selected + 1) % count;
}

void MenuCursor::back() {
    MenuItem* left = m_current;
    if (!left->parent) return;
    m_current = left->parent;
    m_selected = 0;
    for (size_t i = 0; i < m_current->children.size(); ++i)
        if (m_current->children[i].get() == left) m_selected = i;
}

std::string MenuCursor::activate() {
    if (m_selected >= m_current->children.size()) return {};
    MenuItem& entry = *m_current->children[m_selected];
    if (!entry.leaf) {
        m_current = &entry;
        m_selected = 0;
    }
    return entry.command;
}

void fillServerPages(MenuItem& menu, const ServerBrowser& browser) {
    menu.children.clear();
    menu.add("localhost", "connect localhost");
    MenuItem* page = &menu;
    size_t onPage = 0;
    for (size_t i = 0; i < browser.serverCount(); ++i) {
        if (onPage == kServersPerPage) {
            page = page->add("more servers", "", false);
            onPage = 0;
        }
        const std::string address = browser.server(i).get("hostname");
        page->add(browser.menuLabel(i),
                  plainAddress(address) ? "connect " + address : std::string());
        ++onPage;
    }
}

Menu::Menu(Console& console, const ServerBrowser& browser)
    : m_console(console), m_browser(browser) {
    buildMenuTree(m_root);
}

void Menu::key(int code) {
    switch (Key(code)) {
    case Key::kBackspace:
        m_cursor.back();
        break;
    case Key::kEnter:
        activateEntry();
        break;
    case Key::kUpArrow:
        m_cursor.up();
        break;
    case Key::kDownArrow:
        m_cursor.down();
        break;
    default:
        break;
    }
}

void Menu::activateEntry() {
    const std::string command = m_cursor.activate();
    if (command == kServersCommand)
        fillServerPages(m_cursor.current(), m_browser);
    else if (!command.empty())
        m_console.execute(command, true);
}

}  // namespace va
