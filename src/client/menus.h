// The client's menu: a fixed tree of labelled entries, each opening a sub-menu or running a line
// of the console language as if typed, and the cursor that walks it. Menu builds the tree once,
// when it is made, and moves the cursor from the menu keys that ClientApp passes on; the overlay
// draws the cursor's menu.
#pragma once

#include "client/client_component.h"
#include "client/server_browser.h"
#include "console/var_table.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace va {

class Console;

// What a setting's entry shows after its label and how it changes.
enum class MenuSetting {
    None,     // a plain entry: its command runs as typed
    Toggle,   // on or off: enter flips it
    Choice,   // one of a few values: enter and right pick the next, left the one before
    Text,     // typed: enter opens the prompt "set <variable> "
    Secret,   // typed like Text, shown and echoed as asterisks (passwords)
    ReadOut,  // a line that shows the variable's text alone, and does nothing
};

// One value a Choice offers, with what the menu calls it.
struct MenuChoice {
    std::string label;
    std::string value;
};

struct MenuItem {
    std::string label;
    std::string command;  // run when activated; may be empty
    MenuItem* parent = nullptr;
    bool leaf = true;  // false: a sub-menu, which activating opens
    std::vector<std::unique_ptr<MenuItem>> children;
    MenuSetting setting = MenuSetting::None;
    std::string variable;             // the setting's variable
    std::vector<MenuChoice> choices;  // a Choice's values, in the order enter walks them
    bool crosshairPreview = false;    // a Choice of crosshair styles, each drawn as it will look
    bool colourSwatch = false;        // a Choice of colours, each shown as a swatch
    bool tabulated = false;           // entries are rows of columns apart by tabs (servers)
    // One value of a menu of values to pick (a plain entry): marked while the variable holds it.
    std::string pickVariable, pickValue;

    MenuItem* add(std::string label, std::string command, bool leaf = true);
};

// The commands that fill the current menu instead of running: the server list, and the screen
// sizes to pick from.
constexpr const char* kServersCommand = "*servers";
constexpr const char* kVideoModesCommand = "*videomodes";

struct VideoMode {
    int width = 0, height = 0;
};

class MenuCursor {
public:
    explicit MenuCursor(MenuItem* root) : m_current(root) {}

    MenuItem& current() const { return *m_current; }
    size_t selected() const { return m_selected; }

    // Up and down wrap around; an empty menu stays as it is.
    void up();
    void down();
    // Selects an entry of the current menu; nothing when it has no such entry.
    void select(size_t entry);
    // Back to the parent, with the menu just left selected; nothing at the root.
    void back();
    // Opens the selected entry when it is a sub-menu, and returns the command to run ("*servers"
    // asks for the server list); empty when there is nothing to run.
    std::string activate();

private:
    MenuItem* m_current;
    size_t m_selected = 0;
};

// The client's menu: the tree, built once, and the cursor the menu keys move. An activated entry
// opens its sub-menu or runs its line on the console; the server list is rebuilt on entry.
class Menu : public ClientComponent {
public:
    Menu(Console& console, const ServerBrowser& browser);
    const MenuItem& root() const { return m_root; }
    const MenuCursor& cursor() const { return m_cursor; }
    // The maps the local game's menus offer: the game's and the player's.
    void start(const ClientStart& start) override;
    void setMaps(const std::vector<std::string>& maps);
    // ui_serversort, ui_hideempty and ui_hidefull: how the server list is shown.
    VarTable* varTable() override { return &m_table; }
    ServerListView serverListView() const;
    // The screen sizes the video menu offers (the window's modes, largest first).
    void setVideoModes(std::vector<VideoMode> modes) { m_videoModes = std::move(modes); }
    // The menu's keys: back, enter, up and down (and the wheel), and left and right on a Choice;
    // it ignores every other key.
    void key(int code);
    // The pointer, as menuEntryAt finds it: an entry's index, kMenuWayBack or kMenuNothing.
    // Moving over an entry selects it; the left button activates what lies under the pointer,
    // or on the way back goes back. The frame tells what lies there after the menu changed.
    void pointerMoved(int entry);
    void setUnderPointer(int entry) { m_underPointer = entry; }

private:
    void activateEntry();
    void stepChoice(bool backwards);
    void click();

    Console& m_console;
    const ServerBrowser& m_browser;
    MenuItem m_root;
    MenuCursor m_cursor{&m_root};
    std::vector<VideoMode> m_videoModes;
    int m_underPointer = -1;  // kMenuNothing
    VarTable m_table;
    const TextVar& m_serverSort = m_table.add<TextVar>(
        {"ui_serversort", "ping", 0, "The server list's order: ping, players or name."});
    const IntVar& m_hideEmpty = m_table.add<IntVar>(
        {"ui_hideempty", "0", 0, "1: the server list leaves out empty servers."});
    const IntVar& m_hideFull =
        m_table.add<IntVar>({"ui_hidefull", "0", 0, "1: the server list leaves out full servers."});
};

// Fills root (labelled "velkor arena") with the client's menu tree.
void buildMenuTree(MenuItem& root);

// The server list's column headings, apart by tabs as its rows are.
constexpr const char* kServerListHeader = "name\tmap\tplayers\tping";

// Replaces the menu's entries with the server list: the headings, what the last refresh found
// (or why nothing: still searching, never asked, no answer from the master, no servers, how many
// the view hides), then up to 8 servers in the view's order and, while more remain, a "more
// servers" sub-menu holding the next page. Each server opens a small menu: join it, add it to the
// favourites or take it out, ask it again.
void fillServerPages(MenuItem& menu, const ServerBrowser& browser, const ServerListView& view = {});

// Replaces the menu's entries with one per screen size, each setting vid_width and vid_height.
void fillVideoModes(MenuItem& menu, const std::vector<VideoMode>& modes);

// The command an entry runs for a setting: the question with the current value, then the prompt
// opened with "set <variable> ".
std::string settingCommand(const std::string& variable);

// Setting entries: each runs a console line like any entry, and shows the setting's value.
MenuItem* addToggle(MenuItem& menu, std::string label, const std::string& variable);
// An entry of a menu of values to pick from: its command runs as typed, and its label is marked
// " (current)" while variable holds value.
MenuItem* addPick(MenuItem& menu, std::string label, std::string command,
                  const std::string& variable, const std::string& value);
MenuItem* addChoice(MenuItem& menu, std::string label, const std::string& variable,
                    std::vector<MenuChoice> choices);
MenuItem* addText(MenuItem& menu, std::string label, const std::string& variable);
MenuItem* addSecret(MenuItem& menu, std::string label, const std::string& variable);
MenuItem* addReadOut(MenuItem& menu, const std::string& variable);

// The line that picks the Choice's next value (or, backwards, the one before).
std::string choiceCommand(const MenuItem& item, bool backwards);
// What an entry shows: its label and, for a setting, ": " and the value as the menu names it.
// read gives a variable's text.
std::string entryText(const MenuItem& item,
                      const std::function<std::string(const std::string&)>& read);

}  // namespace va
