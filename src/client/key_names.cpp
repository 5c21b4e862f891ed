/*
 * Builds one fixed table between key codes and names when the program loads, and answers every
 * lookup from it. The constructor names code after code, several codes often sharing a name, and a
 * later call for the same code replaces an earlier one. It then fills the name-to-code map from
 * the array, keeping each name's lowest code. keyName reads the array, keyCode and canonicalKey
 * read the map, and codes outside the array read as the empty name.
 */
#include "client/key_names.h"

#include <array>
#include <map>

namespace va {
namespace {

class KeyTable {
public:
    KeyTable() {
        name(Key::kBackspace, "backspace");
        name(Key::kTab, "tab");
        name(Key::kEnter, "enter");
        name(13, "enter");
        name(19, "pause");
        name(Key::kEscape, "escape");
        name(Key::kSpace, "space");
        name(Key::kDelete, "del");
        for (int c = '0'; c <= '9'; ++c) name(c, std::string(1, char(c)));
        // Upper- and lower-case letters share the lower-case name, so "a" is held by 'A' (65) and
        // 'a' (97), and keyCode("a") gives 65.
        for (int c = 'a'; c <= 'z'; ++c) {
            name(c, std::string(1, char(c)));
            name(c - 'a' + 'A', std::string(1, char(c)));
        }
        // Shifted symbols are named after their unshifted key on a US layout.
        const char* const shifted[][2] = {
            {"!", "1"},     {"@", "2"},     {"#", "3"},   {"$", "4"},  {"%", "5"},  {"^", "6"},
            {"&", "7"},     {"*", "8"},     {"(", "9"},   {")", "0"},  {"\"", "'"}, {"'", "'"},
            {",", ","},     {"<", ","},     {"-", "-"},   {"_", "-"},  {".", "."},  {">", "."},
            {"/", "/"},     {"?", "/"},     {":", ";"},   {";", ";"},  {"+", "="},  {"=", "="},
            {"[", "["},     {"{", "["},     {"\\", "\\"}, {"|", "\\"}, {"]", "]"},  {"}", "]"},
            {"`", "tilde"}, {"~", "tilde"},
        };
        // The symbol's first byte is its code, taken as unsigned. '!' (33) is named "1", so
        // keyCode("1") gives 33 rather than '1' (49).
        for (const auto& pair : shifted) name(static_cast<unsigned char>(pair[0][0]), pair[1]);
        name(128, "mouse1");
        name(129, "mouse3");
        name(130, "mouse2");
        name(Key::kUpArrow, "uparrow");
        name(Key::kDownArrow, "downarrow");
        name(Key::kLeftArrow, "leftarrow");
        name(Key::kRightArrow, "rightarrow");
        name(Key::kIns, "ins");
        name(Key::kPgDn, "pgdn");
        name(Key::kPgUp, "pgup");
        name(Key::kHome, "home");
        name(Key::kEnd, "end");
        // Twelve codes from F1 up, named "f1" to "f12".
        numbered(int(Key::kF1), int(Key::kF1) + 11, "f", 1);
        for (int c : {167, 170, 186, 189}) name(c, "tilde");  // where the tilde key sits elsewhere
        name(Key::kMouseLeft, "mouse1");
        name(Key::kMouseRight, "mouse2");
        name(Key::kMouseMiddle, "mouse3");
        name(177, "mouse4");
        name(178, "mouse5");
        name(Key::kWheelDown, "mwheeldown");
        name(Key::kWheelUp, "mwheelup");
        const char* const high[] = {"leftarrow", "uparrow", "rightarrow", "downarrow", "pgup",
                                    "pgdn",      "home",    "end",        "ins"};
        for (int i = 0; i < 9; ++i) name(247 + i, high[i]);
        // Codes 256 to 265 become "kp_0" to "kp_9".
        numbered(256, 265, "kp_", 0);
        const char* const keypad[] = {"kp_period", "kp_divide", "kp_multiply", "kp_minus",
                                      "kp_plus",   "kp_enter",  "kp_equals"};
        for (int i = 0; i < 7; ++i) name(266 + i, keypad[i]);
        const char* const editing[] = {"uparrow", "downarrow", "rightarrow", "leftarrow", "ins",
                                       "home",    "end",       "pgup",       "pgdn"};
        // The same names as the arrow keys above, so each of these names resolves to whichever of
        // its codes is lower.
        for (int i = 0; i < 9; ++i) name(273 + i, editing[i]);
        // "f1" to "f15" again, so keyCode("f1") gives the lower of Key::kF1 and 282.
        numbered(282, 296, "f", 1);
        const char* const locks[] = {"numlock", "capslock", "scrolllock", "rshift", "lshift",
                                     "rctrl",   "lctrl",    "ralt",       "lalt",   "rmeta",
                                     "lmeta",   "lsuper",   "rsuper"};
        for (int i = 0; i < 13; ++i) name(300 + i, locks[i]);
        name(317, "sysreq");
        name(318, "break");
        name(319, "menu");
        // Walking from the highest code down, each lower code overwrites the entry for its name,
        // so the map ends with the lowest code of each name.
        for (int code = kKeyCount - 1; code >= 0; --code)
            if (!m_names[size_t(code)].empty()) m_codes[m_names[size_t(code)]] = code;
    }

    // The returned reference stays valid for the whole run, whether it points into the array or at
    // the static empty string.
    const std::string& name(int code) const {
        static const std::string empty;
        return code >= 0 && code < kKeyCount ? m_names[size_t(code)] : empty;
    }
    int code(const std::string& name) const {
        auto it = m_codes.find(name);
        return it == m_codes.end() ? 0 : it->second;
    }
    const std::map<std::string, int>& codes() const { return m_codes; }

private:
    // Does no range check: every code named in the constructor must be below kKeyCount.
    void name(int code, const std::string& text) { m_names[size_t(code)] = text; }
    void name(Key key, const std::string& text) { name(int(key), text); }
    // Code `first` gets `start`, each later code one more: numbered(256, 265, "kp_", 0) gives
    // "kp_0" at 256 and "kp_9" at 265.
    void numbered(int first, int last, const char* prefix, int start) {
        for (int code = first; code <= last; ++code)
            name(code, prefix + std::to_string(start + code - first));
    }

    std::array<std::string, kKeyCount> m_names;
    std::map<std::string, int> m_codes;  // name -> lowest code
};

// Built before anything else runs, never changed.
const KeyTable g_keys;

}  // namespace

const std::string& keyName(int code) { return g_keys.name(code); }

// An empty name returns 0 without searching, so an unnamed code never looks like a named key.
int keyCode(const std::string& name) { return name.empty() ? 0 : g_keys.code(name); }

// 'a' (97) gives keyName "a", then code 65, so both cases of a letter bind to one slot.
int canonicalKey(int code) { return keyCode(keyName(code)); }

std::vector<std::string> allKeyNames() {
    std::vector<std::string> names;
    // The map is ordered, so names come out sorted by byte and each name only once.
    for (const auto& entry : g_keys.codes()) names.push_back(entry.first);
    return names;
}

}  // namespace va
