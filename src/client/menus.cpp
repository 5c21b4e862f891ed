// The menu tree as the client ships it, its cursor, and the server-list pages.
#include "client/menus.h"

#include "client/key_names.h"
#include "client/local_game.h"
#include "client/saved_servers.h"
#include "console/console.h"
#include "console/file_system.h"
#include "console/number_text.h"
#include "console/printable_text.h"
#include "game/bots.h"
#include "game/vote_keys.h"
#include "platform/key_codes.h"
#include "render/menu_drawing.h"

#include <initializer_list>

namespace va {
namespace {

// fillServerPages puts at most this many server rows on one page and then nests a "more servers"
// submenu at the end of that page. With 20 servers shown, the list gets 8 rows, its "more servers"
// gets 8, and that page's own "more servers" gets the last 4.
constexpr size_t kServersPerPage = 8;

// A label and its command for addEntries. An empty command makes an entry that does nothing on
// enter, because activateEntry only executes non-empty commands; the headings and the "--"
// separator rely on this.
struct Entry {
    const char* label;
    std::string command;
};

// Adds a non-leaf item. MenuCursor::activate moves into it and still returns its command, so a
// special command such as kServersCommand can fill the submenu at the moment it is entered.
MenuItem* subMenu(MenuItem& parent, const char* label, std::string command = {}) {
    return parent.add(label, std::move(command), false);
}

// Each entry becomes a leaf, in the order given.
void addEntries(MenuItem& menu, std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) menu.add(entry.label, entry.command);
}

// The choices of a game the player starts; the maps are filled in once the client knows them.
void addGameChoices(MenuItem& menu) {
    // The map choice starts with no values; setMapChoices fills it from listMaps once the client
    // starts.
    addChoice(menu, "map", "cl_game_map", {});
    addChoice(menu, "mode", "cl_game_mode", {{"free for all", "0"}, {"one-on-one", "1"}});
    addChoice(menu, "bots", "cl_game_bots", {{"none", "0"}, {"1", "1"}, {"2", "2"}});
    // The value of each skill is its inaccuracy as text, the same number cl_game_skill holds, so
    // entryText can match it to the skill's name.
    std::vector<MenuChoice> skills;
    for (const BotSkill& skill : kBotSkills)
        skills.push_back({skill.name, std::to_string(skill.inaccuracy)});
    addChoice(menu, "bot skill", "cl_game_skill", std::move(skills));
    addChoice(
        menu, "time limit", "cl_game_timelimit",
        {{"none", "0"}, {"5 min", "5"}, {"10 min", "10"}, {"15 min", "15"}, {"20 min", "20"}});
    addChoice(menu, "frag limit", "cl_game_fraglimit",
              {{"none", "0"}, {"10", "10"}, {"20", "20"}, {"30", "30"}, {"50", "50"}});
}

// Both menus add the same choices through addGameChoices, so they write the same cl_game_
// variables and a change in one shows in the other. Each ends with a read-out of ui_gamestatus,
// which has no label.
void buildLocalGame(MenuItem& root) {
    MenuItem& bots = *subMenu(root, "play against bots");
    bots.add("start", "startgame");
    addGameChoices(bots);
    addReadOut(bots, "ui_gamestatus");

    MenuItem& host = *subMenu(root, "host a game");
    host.add("start hosting", "hostgame");
    addText(host, "server name", "cl_host_name");
    addSecret(host, "password for players", "cl_host_password");
    addChoice(host, "players", "cl_host_players",
              {{"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}});
    addToggle(host, "keep running when I leave", "cl_host_keep");
    addGameChoices(host);
    host.add("end the game", "stopgame");
    addReadOut(host, "ui_gamestatus");
}

// "view the server list" is a submenu whose command is kServersCommand; activateEntry intercepts
// it and rebuilds that submenu from the browser, so each visit shows the browser's current
// results.
void buildMultiplayer(MenuItem& root) {
    MenuItem& menu = *subMenu(root, "multiplayer");
    menu.add("update the server list", "refresh");
    subMenu(menu, "view the server list", kServersCommand);
    // Each command runs help for a console command and then msgmode with the same command.
    addEntries(menu, {
                         {"refresh one server...", "help refresh; msgmode refresh"},
                         {"connect to an address...", "help connect; msgmode connect"},
                         {"reconnect to the last server", "reconnect"},
                         {"disconnect", "disconnect"},
                     });
    addChoice(menu, "server list order", "ui_serversort",
              {{"ping", "ping"}, {"players", "players"}, {"name", "name"}});
    addToggle(menu, "hide empty servers", "ui_hideempty");
    addToggle(menu, "hide full servers", "ui_hidefull");
    menu.add("add the current server to the favourites", "addfavourite");
    // A secret entry: entryText shows only "(none)" or asterisks, never the value.
    addSecret(menu, "server password", "password");
}

void buildControls(MenuItem& setup) {
    MenuItem& controls = *subMenu(setup, "controls");
    // The values carry a decimal point where the labels do not; sameValue compares them as
    // numbers, so a typed "1" still shows as the label "1".
    addChoice(controls, "mouse sensitivity", "sens",
              {{"0.25", "0.25"},
               {"0.5", "0.5"},
               {"0.75", "0.75"},
               {"1", "1.0"},
               {"1.5", "1.5"},
               {"2", "2.0"},
               {"3", "3.0"},
               {"4", "4.0"}});
    controls.add("invert the mouse up and down",
                 "product sens_pitch -1 $sens_pitch;sens_pitch;sens_yaw");
    addChoice(controls, "mouse acceleration", "sens_accel",
              {{"off", "0.0"}, {"a little", "0.5"}, {"some", "1.0"}, {"much", "2.0"}});
    addText(controls, "up and down speed", "sens_pitch");
    addText(controls, "sideways speed", "sens_yaw");

    // The first entry lists the bindings of all five movement commands with xvbind; each chooser
    // below runs xqbind for one command.
    MenuItem& movement = *subMenu(controls, "movement keys");
    movement.add("show the keys...",
                 "xvbind move_forward move_back move_left move_right move_jump;ui_condown 1");
    const std::pair<const char*, const char*> moves[] = {{"forward", "move_forward"},
                                                         {"back", "move_back"},
                                                         {"left", "move_left"},
                                                         {"right", "move_right"},
                                                         {"jump", "move_jump"}};
    // Labels and commands are built from the pairs, e.g. "choose the key for jump" runs "xqbind
    // move_jump".
    for (const auto& [what, command] : moves)
        movement.add(std::string("choose the key for ") + what, std::string("xqbind ") + command);

    MenuItem& weapons = *subMenu(controls, "weapon keys");
    // The first and sixth entries have empty commands and serve as headings. The quotes keep each
    // "weapon N" together as one argument of xvbind.
    addEntries(weapons, {
                            {"  - a key per weapon - ", ""},
                            {"show the keys...", "xvbind fire1 fire2 fire3;ui_condown 1"},
                            {"choose the key that fires the railgun", "xqbind fire1"},
                            {"choose the key that fires rockets", "xqbind fire2"},
                            {"choose the key that fires lightning", "xqbind fire3"},
                            {"  - one fire key, and keys to pick a weapon - ", ""},
                            {"show the keys...",
                             "xvbind fire \"weapon 1\" \"weapon 2\" \"weapon 3\";ui_condown 1"},
                            {"choose the fire key", "xqbind fire"},
                            {"choose the key for the railgun", "xqbind weapon 1"},
                            {"choose the key for rockets", "xqbind weapon 2"},
                            {"choose the key for lightning", "xqbind weapon 3"},
                        });

    MenuItem& misc = *subMenu(controls, "other keys");
    misc.add("show the keys...", "xvbind scores msgmode ready notready spec play;ui_condown 1");
    const std::pair<const char*, const char*> others[] = {
        {"the scoreboard", "scores"}, {"chat", "msgmode"},  {"ready", "ready"},
        {"not ready", "notready"},    {"spectate", "spec"}, {"play", "play"}};
    for (const auto& [what, command] : others)
        misc.add(std::string("choose the key for ") + what, std::string("xqbind ") + command);

    // unbindall sits behind a submenu with a single "confirm" entry, so a single enter on the menu
    // cannot clear every binding.
    subMenu(controls, "unbind all keys")->add("confirm", "unbindall");
}

// Colours a player can wear, named.
std::vector<MenuChoice> palette() {
    // Each value is three numbers as text; sameValue compares them as numbers, so a colour stored
    // as "1 0.3 0.3" still shows as red.
    return {{"red", "1.0 0.3 0.3"},    {"orange", "1.0 0.6 0.2"}, {"yellow", "1.0 0.9 0.2"},
            {"green", "0.3 1.0 0.3"},  {"cyan", "0.2 0.9 1.0"},   {"blue", "0.3 0.4 1.0"},
            {"purple", "0.7 0.3 1.0"}, {"pink", "1.0 0.5 0.8"},   {"white", "1.0 1.0 1.0"},
            {"silver", "0.8 0.8 0.8"}, {"grey", "0.5 0.5 0.5"},   {"black", "0.1 0.1 0.1"}};
}

void buildVideo(MenuItem& setup) {
    MenuItem& video = *subMenu(setup, "video");
    // A heading only: its command is empty.
    video.add("  - size and full screen apply at the next start - ", "");
    // Filled by fillVideoModes from m_videoModes each time it is entered.
    subMenu(video, "screen size", kVideoModesCommand);
    addToggle(video, "full screen", "vid_fullscreen");
    addChoice(video, "frame rate limit", "vid_maxfps",
              {{"60", "60"}, {"125", "125"}, {"250", "250"}, {"none", "0"}});
    addChoice(
        video, "field of view", "fov",
        {{"80", "80.0"}, {"90", "90.0"}, {"100", "100.0"}, {"110", "110.0"}, {"120", "120.0"}});
    addToggle(video, "smooth lightning beam", "cg_smoothshaft");
    addToggle(video, "enemies in one colour", "cg_forcecolors");
    addText(video, "enemy colours (body, eye)", "cg_enemycolors");
    addText(video, "rail trail offset", "cg_railoffset");
    addText(video, "lightning beam offset", "cg_shaftoffset");
}

void buildCrosshair(MenuItem& setup) {
    MenuItem& crosshair = *subMenu(setup, "crosshair");
    // The flags set on this item and on the colour item are for the menu drawing; the tree only
    // stores them.
    MenuItem* style = addChoice(crosshair, "style", "crosshair_style",
                                {{"none", "0"},
                                 {"plus", "1"},
                                 {"diamond", "2"},
                                 {"cross", "3"},
                                 {"open plus", "4"},
                                 {"open cross", "5"},
                                 {"dot", "6"},
                                 {"diamond and dot", "7"}});
    style->crosshairPreview = true;
    // Cycling follows the listed order, not the numbers: the right arrow on white ("7") goes to
    // red ("1").
    MenuItem* colour = addChoice(crosshair, "colour", "crosshair_color",
                                 {{"white", "7"},
                                  {"red", "1"},
                                  {"green", "2"},
                                  {"yellow", "3"},
                                  {"blue", "4"},
                                  {"magenta", "5"},
                                  {"cyan", "6"}});
    colour->colourSwatch = true;
    addChoice(crosshair, "size", "crosshair_size",
              {{"16", "16.0"}, {"24", "24.0"}, {"32", "32.0"}, {"48", "48.0"}, {"64", "64.0"}});
    addChoice(crosshair, "line width", "crosshair_width",
              {{"1", "1.0"}, {"2", "2.0"}, {"3", "3.0"}});
}

void buildSound(MenuItem& setup) {
    MenuItem& sound = *subMenu(setup, "sound");
    addToggle(sound, "sound", "s_enabled");
    addChoice(sound, "volume", "s_volume",
              {{"25%", "0.25"}, {"50%", "0.5"}, {"75%", "0.75"}, {"100%", "1.0"}});
    addToggle(sound, "beep when you hit", "s_hitbeeps");
    addToggle(sound, "beep on chat", "s_chatbeeps");
    addText(sound, "distance factor", "s_distancefactor");
    addText(sound, "doppler factor", "s_dopplerfactor");
    addText(sound, "quietest beyond (units)", "s_maxdistance");
    addText(sound, "loudest within (units)", "s_mindistance");
    addText(sound, "fading with distance", "s_rollofffactor");
}

void buildNetwork(MenuItem& setup) {
    MenuItem& network = *subMenu(setup, "network");
    addText(network, "smoothing of corrections", "net_errordecay");
    addText(network, "inputs sent per second", "net_inputrate");
    addText(network, "master server", "net_master");
    addText(network, "server list timeout (ms)", "net_timeout");
    addText(network, "server queries per second", "net_queryrate");
}

void buildInterface(MenuItem& setup) {
    MenuItem& ui = *subMenu(setup, "interface");
    addToggle(ui, "classic scoreboard", "ui_oldscoreboard");
    addToggle(ui, "let go of keys when the console opens", "ui_nocondowninput");
    addToggle(ui, "hide console lines during play", "ui_noprint");
    addChoice(ui, "big messages stay", "ui_bigmsgtime",
              {{"1 s", "1000"}, {"2 s", "2000"}, {"3 s", "3000"}, {"5 s", "5000"}});
    addToggle(ui, "F1 opens the console", "ui_f1console");
}

void buildSetup(MenuItem& root) {
    MenuItem& setup = *subMenu(root, "setup");
    addText(setup, "your name", "name");
    MenuItem& colours = *subMenu(setup, "your colours");
    // palette() runs once per choice, so each item owns its own list.
    addChoice(colours, "body", "cl_color_body", palette())->colourSwatch = true;
    addChoice(colours, "eye", "cl_color_eye", palette())->colourSwatch = true;
    buildControls(setup);
    buildVideo(setup);
    buildCrosshair(setup);
    buildSound(setup);
    buildNetwork(setup);
    buildInterface(setup);
    MenuItem& files = *subMenu(setup, "settings files");
    addToggle(files, "save settings at quit", "ui_autocfg");
    addEntries(files, {
                          {"save settings to a file...", "help writecfg;msgmode writecfg"},
                          {"load settings from a file...", "help exec;msgmode exec"},
                      });
}

void buildTutorial(MenuItem& root) {
    MenuItem& tutorial = *subMenu(root, "tutorial");
    tutorial.add("view general tutorial", "demo tut_general");
    // One submenu per map, e.g. "vamap2 tutorials" with "demo tut_strat2" and "demo tut_trix2".
    for (const char* map : {"1", "2", "3"}) {
        const std::string name = std::string("vamap") + map;
        MenuItem& maps = *subMenu(tutorial, (name + " tutorials").c_str());
        maps.add("view " + name + " overview", std::string("demo tut_strat") + map);
        maps.add("view " + name + " tricks", std::string("demo tut_trix") + map);
    }
}

// A submenu for each key with choices or ids to pick, and the keys typed in "more votes".
void buildVoting(MenuItem& root) {
    // Client-valued votes get a client list and a typed id. Votes with choices get one entry per
    // choice. Every other vote is collected and added under "more votes" after the loop, so that
    // entry always comes last, even when it is empty.
    MenuItem& voting = *subMenu(root, "voting");
    std::vector<std::string> typed;
    for (const VoteKey& key : kVoteKeys) {
        const std::string vote = std::string("vote ") + key.name;
        if (key.value == VoteValue::Client) {
            addEntries(*subMenu(voting, vote.c_str()),
                       {
                           {"view client list", "lp;ui_condown 1"},
                           {"kick client by id...", "msgmode " + vote},
                       });
        } else if (!key.choices.empty()) {
            MenuItem& choices = *subMenu(voting, vote.c_str());
            for (const char* value : key.choices) choices.add(value, vote + " " + value);
            // A mode is one of its choices; other values are typed.
            if (key.value != VoteValue::Mode) choices.add("other...", "msgmode " + vote);
        } else {
            typed.push_back(vote);
        }
    }
    MenuItem& more = *subMenu(voting, "more votes");
    for (const std::string& vote : typed) more.add(vote, "msgmode " + vote);
}

void buildAdmin(MenuItem& root) {
    MenuItem& admin = *subMenu(root, "admin");
    addEntries(admin, {
                          {"request admin privileges...", "help admin; passmode admin"},
                          {"--", ""},
                          {"check server bandwidth usage", "rc bandwidth"},
                          {"restart map", "rc maprestart"},
                          {"force match start", "rc readyall"},
                          {"add bot", "rc addbot"},
                          {"remove bot", "rc rembot"},
                      });
    // The skill picked here is the one the local game's menu shows and starts its bots with.
    MenuItem& difficulty = *subMenu(admin, "change bot difficulty");
    // Each pick sets the local cl_game_skill and sends the same number as the server's bot_inacc
    // through rc. Its pickVariable lets entryText mark it "(current)" when cl_game_skill reads as
    // the same number.
    const auto addSkill = [&difficulty](const std::string& name, const std::string& inaccuracy) {
        addPick(difficulty, name,
                "set cl_game_skill " + inaccuracy + "; rc set bot_inacc " + inaccuracy,
                "cl_game_skill", inaccuracy);
    };
    // "nightmare" comes first, then kBotSkills in reverse of its listed order.
    addSkill("nightmare", "0");
    for (auto skill = std::rbegin(kBotSkills); skill != std::rend(kBotSkills); ++skill)
        addSkill(skill->name, std::to_string(skill->inaccuracy));
    difficulty.add("other...", "msgmode rc set bot_inacc");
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

}  // namespace

// The item is owned by children through unique_ptr; the returned pointer holds only while it stays
// there. fillServerPages and fillVideoModes clear children, which destroys earlier rows, so no
// pointer to them may be kept. leaf false makes it a submenu for the cursor.
MenuItem* MenuItem::add(std::string label, std::string command, bool leaf) {
    auto item = std::make_unique<MenuItem>();
    item->label = std::move(label);
    item->command = std::move(command);
    item->parent = this;
    item->leaf = leaf;
    children.push_back(std::move(item));
    return children.back().get();
}

// For "demoscale" it gives "echo Change setting 'demoscale' to? (current value: $demoscale);
// msgmode set demoscale".
std::string settingCommand(const std::string& variable) {
    return "echo Change setting '" + variable + "' to? (current value: $" + variable +
           "); msgmode set " + variable;
}

namespace {

// A setting item records its kind and variable; entryText reads that variable's value for the
// label.
MenuItem* addSetting(MenuItem& menu, std::string label, const std::string& variable,
                     MenuSetting setting, std::string command) {
    MenuItem* item = menu.add(std::move(label), std::move(command));
    item->setting = setting;
    item->variable = variable;
    return item;
}

// Values that read as the same numbers are the same setting: "1.0 0.3 0.3" is "1 0.3 0.3".
bool sameValue(const std::string& a, const std::string& b) {
    // Equal text matches at once. Otherwise up to eight numbers are parsed from each value, and
    // they match only when both give the same non-zero count and each pair of numbers is equal.
    // "1.0 0.3 0.3" and "1 0.3 0.3" give three equal numbers and match; two texts with no numbers
    // do not.
    if (a == b) return true;
    constexpr int kMost = 8;
    float x[kMost], y[kMost];
    const int n = parseNumbers(a.c_str(), x, kMost), m = parseNumbers(b.c_str(), y, kMost);
    if (n == 0 || n != m) return false;
    for (int i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// A value as the menu shows it: printable, and cut where it would run long.
std::string shownValue(const std::string& value) {
    // An empty value shows "(none)". A printable text longer than 24 characters is cut to 21 plus
    // "...", e.g. a 30-character name shows as its first 21 characters and "...", 24 in all.
    constexpr size_t kLongest = 24;
    if (value.empty()) return "(none)";
    const std::string text = printableText(value);
    return text.size() > kLongest ? text.substr(0, kLongest - 3) + "..." : text;
}

}  // namespace

MenuItem* addToggle(MenuItem& menu, std::string label, const std::string& variable) {
    // A toggle's command is cycle with no values listed.
    return addSetting(menu, std::move(label), variable, MenuSetting::Toggle, "cycle " + variable);
}

MenuItem* addChoice(MenuItem& menu, std::string label, const std::string& variable,
                    std::vector<MenuChoice> choices) {
    // The command is built only after the choices are moved into the item, since choiceCommand
    // reads them from the item.
    MenuItem* item = addSetting(menu, std::move(label), variable, MenuSetting::Choice, "");
    item->choices = std::move(choices);
    item->command = choiceCommand(*item, false);
    return item;
}

MenuItem* addPick(MenuItem& menu, std::string label, std::string command,
                  const std::string& variable, const std::string& value) {
    MenuItem* item = menu.add(std::move(label), std::move(command));
    item->pickVariable = variable;
    item->pickValue = value;
    return item;
}

MenuItem* addText(MenuItem& menu, std::string label, const std::string& variable) {
    return addSetting(menu, std::move(label), variable, MenuSetting::Text,
                      "msgmode set " + variable);
}

MenuItem* addSecret(MenuItem& menu, std::string label, const std::string& variable) {
    return addSetting(menu, std::move(label), variable, MenuSetting::Secret,
                      "passmode set " + variable);
}

// No label: entryText returns just the printable value for a read-out.
MenuItem* addReadOut(MenuItem& menu, const std::string& variable) {
    return addSetting(menu, "", variable, MenuSetting::ReadOut, "");
}

// Lists the quoted values in order, or reversed for the left arrow. Mode gives `cycle cl_game_mode
// "0" "1"` forwards and `cycle cl_game_mode "1" "0"` backwards.
std::string choiceCommand(const MenuItem& item, bool backwards) {
    std::string line = "cycle " + item.variable;
    const size_t count = item.choices.size();
    for (size_t i = 0; i < count; ++i)
        line += " \"" + item.choices[backwards ? count - 1 - i : i].value + "\"";
    return line;
}

std::string entryText(const MenuItem& item,
                      const std::function<std::string(const std::string&)>& read) {
    // A plain entry shows its label, with " (current)" added when it picks a value that its
    // variable holds now, compared as numbers.
    if (item.setting == MenuSetting::None) {
        const bool picked =
            !item.pickVariable.empty() && sameValue(read(item.pickVariable), item.pickValue);
        return picked ? item.label + " (current)" : item.label;
    }
    const std::string value = read(item.variable);
    std::string shown;
    switch (item.setting) {
    case MenuSetting::Toggle:
        // On when the value's leading number is non-zero: "1" shows on, "0.0" shows off.
        shown = parseFloatPrefix(value) != 0.0 ? "on" : "off";
        break;
    case MenuSetting::Choice:
        // The label of a matching choice replaces the raw value; a value that matches no choice
        // shows itself, shortened.
        shown = shownValue(value);
        for (const MenuChoice& choice : item.choices)
            if (sameValue(choice.value, value)) shown = choice.label;
        break;
    case MenuSetting::Secret:
        // Shows only whether a value is set, never its length.
        shown = value.empty() ? "(none)" : "********";  // not even its length
        break;
    case MenuSetting::ReadOut:
        return printableText(value);
    default:
        shown = shownValue(value);
        break;
    }
    return item.label + ": " + shown;
}

// The order of the calls below is the order of the root's entries.
void buildMenuTree(MenuItem& root) {
    root.label = "velkor arena";
    root.leaf = false;
    buildLocalGame(root);
    buildMultiplayer(root);
    buildSetup(root);
    buildTutorial(root);
    subMenu(root, "game");
    // "game" was just added, so it is the root's last child here.
    addEntries(*root.children.back(), {
                                          {"join the spectators", "spec"},
                                          {"join the players", "play"},
                                          {"ready to start", "ready"},
                                          {"no longer ready", "notready"},
                                      });
    buildVoting(root);
    buildAdmin(root);
    buildDemos(root);
    // Adjacent literals join into one line; the first ends in ';', which splits it into two echo
    // commands.
    root.add("quick help",
             "echo Use uparrow, downarrow, enter, backspace to navigate the menu;"
             "echo Use escape to toggle the menu, and ~ (tilde) to toggle the console.");
    root.add("quit", "quit");
}

void MenuCursor::up() {
    const size_t count = m_current->children.size();
    // Wraps around: with five entries, up from 0 gives (0 + 5 - 1) % 5 = 4. Adding count before
    // subtracting keeps the unsigned index from going below zero, and an empty menu leaves the
    // selection unchanged.
    if (count > 0) m_selected = (m_selected + count - 1) % count;
}

void MenuCursor::down() {
    const size_t count = m_current->children.size();
    // Wraps too: down from 4 of five gives 0.
    if (count > 0) m_selected = (m_selected + 1) % count;
}

void MenuCursor::select(size_t entry) {
    // An index beyond the menu is ignored.
    if (entry < m_current->children.size()) m_selected = entry;
}

// At the root this does nothing. Otherwise the parent becomes current and the selection returns to
// the submenu just left, found by pointer, or 0 if it is no longer among the parent's children.
void MenuCursor::back() {
    MenuItem* left = m_current;
    if (!left->parent) return;
    m_current = left->parent;
    m_selected = 0;
    for (size_t i = 0; i < m_current->children.size(); ++i)
        if (m_current->children[i].get() == left) m_selected = i;
}

std::string MenuCursor::activate() {
    // Also covers an empty menu, e.g. a page that was just cleared.
    if (m_selected >= m_current->children.size()) return {};
    MenuItem& entry = *m_current->children[m_selected];
    // A submenu is entered with its first entry selected; a leaf leaves the cursor where it is.
    // The command is returned in both cases.
    if (!entry.leaf) {
        m_current = &entry;
        m_selected = 0;
    }
    return entry.command;
}

namespace {

// A server's row: the way to join it, to keep it among the favourites or let it go, and to ask
// it again. An address that is not plain gets no command at all.
void addServerRow(MenuItem& page, const ServerBrowser& browser, size_t index) {
    // An address that fails plainServerAddress becomes a leaf with an empty command, so enter does
    // nothing. A plain one gets a submenu whose favourite entry follows the saved state at the
    // time of the fill.
    const std::string address = browser.server(index).get("hostname");
    if (!plainServerAddress(address)) {
        page.add(browser.menuLabel(index), "");
        return;
    }
    MenuItem& row = *page.add(browser.menuLabel(index), "", false);
    row.add("join", "connect " + address);
    if (browser.saved().isFavourite(address))
        row.add("remove from the favourites", "removefavourite " + address);
    else
        row.add("add to the favourites", "addfavourite " + address);
    row.add("ask it again", "refresh " + address);
}

}  // namespace

void fillServerPages(MenuItem& menu, const ServerBrowser& browser, const ServerListView& view) {
    // Rebuilds the page from nothing, with the header first. While refreshing, or before any
    // listing, only one line follows the header and no servers are shown.
    menu.children.clear();
    menu.tabulated = true;
    menu.add(kServerListHeader, "");
    if (browser.refreshing()) {
        menu.add("searching... enter the list again in a moment", "");
        return;
    }
    if (!browser.listed()) {
        menu.add("update the server list", "refresh");
        return;
    }
    if (browser.masterSilent()) menu.add("no answer from the master", "");
    if (browser.serverCount() == 0) menu.add("no servers found", "");
    const std::vector<size_t> shown = browser.shownOrder(view);
    // The difference is the number of hidden servers, e.g. 12 known and 9 shown gives "3 hidden
    // (empty or full)".
    if (shown.size() < browser.serverCount())
        menu.add(std::to_string(browser.serverCount() - shown.size()) + " hidden (empty or full)",
                 "");
    MenuItem* page = &menu;
    size_t onPage = 0;
    for (const size_t i : shown) {
        // A full page gets a "more servers" submenu as its last entry, with its own header, and
        // later rows go there.
        if (onPage == kServersPerPage) {
            page = page->add("more servers", "", false);
            page->tabulated = true;
            page->add(kServerListHeader, "");
            onPage = 0;
        }
        addServerRow(*page, browser, i);
        ++onPage;
    }
}

void fillVideoModes(MenuItem& menu, const std::vector<VideoMode>& modes) {
    menu.children.clear();
    for (const VideoMode& mode : modes) {
        // 1280 x 720 gives "vid_width 1280; vid_height 720; echo The game starts at 1280 x 720
        // next time."
        const std::string width = std::to_string(mode.width), height = std::to_string(mode.height);
        menu.add(width + " x " + height, "vid_width " + width + "; vid_height " + height +
                                             "; echo The game starts at " + width + " x " + height +
                                             " next time.");
    }
}

Menu::Menu(Console& console, const ServerBrowser& browser)
    : m_console(console), m_browser(browser) {
    // The tree exists from construction; its map choices stay empty until start.
    buildMenuTree(m_root);
}

namespace {

void setMapChoices(MenuItem& menu, const std::vector<std::string>& maps) {
    // Walks the whole tree, since cl_game_map appears in both local-game menus. Each map is both
    // label and value, and the cycle command is rebuilt for the new list.
    for (auto& child : menu.children) {
        if (child->setting == MenuSetting::Choice && child->variable == "cl_game_map") {
            child->choices.clear();
            for (const std::string& map : maps) child->choices.push_back({map, map});
            child->command = choiceCommand(*child, false);
        }
        setMapChoices(*child, maps);
    }
}

}  // namespace

void Menu::start(const ClientStart& start) { setMaps(listMaps(start.files.folders())); }

void Menu::setMaps(const std::vector<std::string>& maps) { setMapChoices(m_root, maps); }

void Menu::key(int code) {
    // Keys arrive by their canonical code, the left button as mouse1's.
    if (code == canonicalKey(int(Key::kMouseLeft))) {
        click();
        return;
    }
    switch (Key(code)) {
    case Key::kBackspace:
        m_cursor.back();
        break;
    case Key::kEnter:
        activateEntry();
        break;
    case Key::kUpArrow:
    case Key::kWheelUp:
        m_cursor.up();
        break;
    case Key::kDownArrow:
    case Key::kWheelDown:
        m_cursor.down();
        break;
    case Key::kLeftArrow:
    case Key::kRightArrow:
        // The left arrow cycles backwards.
        stepChoice(Key(code) == Key::kLeftArrow);
        break;
    default:
        break;
    }
}

void Menu::pointerMoved(int entry) {
    m_underPointer = entry;
    // Negative entries are the menu's special markers and leave the selection alone.
    if (entry >= 0) m_cursor.select(size_t(entry));
}

void Menu::click() {
    const int entry = m_underPointer;
    // Cleared before acting, since activation can change the current menu and the old index would
    // point into the new one.
    m_underPointer = kMenuNothing;  // until the frame looks again at the changed menu
    if (entry == kMenuWayBack) {
        m_cursor.back();
    } else if (entry >= 0 && size_t(entry) < m_cursor.current().children.size()) {
        m_cursor.select(size_t(entry));
        activateEntry();
    }
}

void Menu::stepChoice(bool backwards) {
    const MenuItem& menu = m_cursor.current();
    // Does nothing on an empty menu or when the selected entry is not a choice.
    if (m_cursor.selected() >= menu.children.size()) return;
    const MenuItem& entry = *menu.children[m_cursor.selected()];
    if (entry.setting == MenuSetting::Choice)
        m_console.execute(choiceCommand(entry, backwards), true);
}

ServerListView Menu::serverListView() const {
    return {serverSortNamed(m_serverSort.get()), m_hideEmpty.on(), m_hideFull.on()};
}

void Menu::activateEntry() {
    const std::string command = m_cursor.activate();
    // Special commands are intercepted, not executed. After activate the cursor is inside the
    // submenu just entered, so current() is the menu to fill.
    if (command == kServersCommand)
        fillServerPages(m_cursor.current(), m_browser, serverListView());
    else if (command == kVideoModesCommand)
        fillVideoModes(m_cursor.current(), m_videoModes);
    else if (!command.empty())
        m_console.execute(command, true);
}

}  // namespace va
