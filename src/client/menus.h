// The client's menu: a fixed tree of labelled entries, each opening a sub-menu or running a line
// of the console language as if typed, and the cursor that walks it. ClientApp builds the tree
// once and moves the cursor from the menu keys; the overlay draws the cursor's menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace va {

class Console;
class ServerBrowser;

struct MenuItem {
    std::string label;
    std::string command;  // run when activated; may be empty
    MenuItem* parent = nullptr;
    bool leaf = true;  // false: a sub-menu, which activating opens
    std::vector<std::unique_ptr<MenuItem>> children;

    MenuItem* add(std::string label, std::string command, bool leaf = true);
};

// The command that fills the current menu with the server list instead of running.
constexpr const char* kServersCommand = "*servers";

class MenuCursor {
public:
    explicit MenuCursor(MenuItem* root) : m_current(root) {}

    MenuItem& current() const { return *m_current; }
    size_t selected() const { return m_selected; }

    // Up and down wrap around; an empty menu stays as it is.
    void up();
    void down();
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
class Menu {
public:
    Menu(Console& console, const ServerBrowser& browser);
    const MenuItem& root() const { return m_root; }
    const MenuCursor& cursor() const { return m_cursor; }
    // The menu's keys: back, enter, up and down; it ignores every other key.
    void key(int code);

private:
    void activateEntry();

    Console& m_console;
    const ServerBrowser& m_browser;
    MenuItem m_root;
    MenuCursor m_cursor{&m_root};
};

// Fills root (labelled "velkor arena") with the client's menu tree.
void buildMenuTree(MenuItem& root);

// Replaces the menu's entries with the server list: "localhost", then up to 8 servers of the
// last refresh and, while more remain, a "more servers" sub-menu holding the next page.
void fillServerPages(MenuItem& menu, const ServerBrowser& browser);

// The command an entry runs for a setting: the question with the current value, then the prompt
// opened with "set <variable> ".
std::string settingCommand(const std::string& variable);

}  // namespace va
