// The `edit` subcommands. Words that forward to a button pass the key's press and release
// through; the rest act on press. Every number typed here is read whole: a word that is not a
// number is refused with the subcommand's message instead of reading as 0, and polygon numbers
// are checked against the world before anything is changed.
#include "console/console.h"
#include "console/number_text.h"
#include "editor/editor.h"
#include "editor/lighting.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <set>
#include <string_view>

namespace va {
namespace {

// Maps a subcommand word to an editor button. Both press and release reach button().
struct ButtonWord {
    std::string_view word;
    int button;
};

constexpr ButtonWord kButtonWords[] = {
    {"push", Editor::kPush},   {"pull", Editor::kPull},       {"next", Editor::kNext},
    {"home", Editor::kHome},   {"delete", Editor::kDelete},   {"allgrids", Editor::kAllGrids},
    {"up", Editor::kUp},       {"down", Editor::kDown},       {"left", Editor::kLeft},
    {"right", Editor::kRight}, {"forward", Editor::kForward}, {"back", Editor::kBack},
    {"flip", Editor::kFlip},
};

// Subcommands and the fewest tokens (the "edit" and the word included) they need.
struct Needs {
    std::string_view word;
    size_t tokens;
};

// Example: "edit light u i x y z" has 7 tokens. This check lets the command functions index their
// tokens without testing the count.
constexpr Needs kNeeds[] = {
    {"grid", 3},      {"mode", 3},     {"tex", 4},   {"texscale", 4}, {"texscales", 4},
    {"texscalet", 4}, {"texangle", 4}, {"light", 7}, {"lightmul", 3}, {"lightclamp", 4},
};

// from_chars rejects a leading '+', so one is removed. "+-3" keeps its plus and so fails instead
// of reading as -3.
std::string_view withoutPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// The whole text as a finite float.
bool readFloat(std::string_view text, float& value) {
    // from_chars must use the whole text: "1.5x" fails, an out-of-range value returns an error,
    // and "inf" or "nan" parse but fail the finiteness test. On failure value is left unchanged.
    text = withoutPlus(text);
    float parsed = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// The whole text as a decimal integer.
bool readInt(std::string_view text, int& value) {
    // Base 10 only: "0x10" reads 0 and stops at 'x', so the end test refuses it. A value beyond
    // int's range fails with an error.
    text = withoutPlus(text);
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

// Reads the stored 16-bit angle as signed, so 65535 becomes -1 unit and 32768 becomes -32768
// before scaling.
float angleDegrees(uint16_t angle) { return float(int16_t(angle)) * kDegreesPerAngleUnit; }

std::string xyz(const Vector& v) {
    return "<x>" + formatFloat(v.x) + "</x><y>" + formatFloat(v.y) + "</y><z>" + formatFloat(v.z) +
           "</z>";
}

float squaredDistance(const Vector& a, const Vector& b) {
    const Vector d = a - b;
    return dot(d, d);
}

}  // namespace

void Editor::command(const Tokens& tokens, bool down) {
    // A bare "edit" does nothing.
    if (tokens.size() < 2) return;
    dropStale();
    const std::string& word = tokens[1];
    for (const ButtonWord& entry : kButtonWords) {
        if (word == entry.word) {
            button(entry.button, down);
            return;
        }
    }
    // Everything else acts once per key stroke: a bound addspawn must not add two spawns.
    if (!down) return;
    for (const Needs& needs : kNeeds) {
        if (word == needs.word && tokens.size() < needs.tokens) {
            // Too few tokens gets the same message as an unknown word.
            unknownCommand(word);
            return;
        }
    }
    // runCommand returns false both for an unknown word and for a refused addspawn, so both print
    // the unknown-command message.
    if (!runCommand(tokens)) unknownCommand(word);
}

bool Editor::runCommand(const Tokens& tokens) {
    const std::string& word = tokens[1];
    if (word == "grid")
        commandGrid(tokens);
    else if (word == "mode")
        commandMode(tokens);
    else if (word == "list")
        commandList();
    else if (word == "addspawn")
        return commandAddSpawn(tokens);
    else if (word == "getspawn")
        commandGetSpawn();
    else if (word == "getitem")
        commandGetItem();
    else if (word == "setitem" || word == "gettrig" || word == "settrig")
        return true;
    else if (word == "tex")
        commandTex(tokens);
    else if (word == "texscale" || word == "texscales" || word == "texscalet" || word == "texangle")
        commandTexField(tokens);
    else if (word == "getindex")
        commandGetIndex();
    else if (word == "resetlights") {
        resetLights(m_host.world());
        // Every change to the world is followed by worldChanged.
        m_host.worldChanged();
    } else if (word == "light")
        commandLight(tokens);
    else if (word == "lightmul")
        commandLightMul(tokens);
    else if (word == "lightclamp")
        commandLightClamp(tokens);
    else if (word == "uniquetex")
        commandUniqueTex();
    else
        return false;
    return true;
}

void Editor::unknownCommand(const std::string& word) {
    m_console.out() << "unknown editing command '" << word << "'." << std::flush;
}

namespace {
void invalidValue(Console& console, const std::string& text) {
    console.out() << "Invalid value '" << text << "'." << std::flush;
}
}  // namespace

void Editor::commandGrid(const Tokens& tokens) {
    float size = 0.0f;
    if (!readFloat(tokens[2], size)) {
        invalidValue(m_console, tokens[2]);
        return;
    }
    setParameter(kGridSize, 0, size);
}

void Editor::commandMode(const Tokens& tokens) {
    static const char* const kNames[] = {"CREATE", "MODIFY", "VERTEX"};
    int mode = -1;
    // A failed read stops here before the range test, and the range test keeps the kNames lookup
    // below to valid modes.
    if (!readInt(tokens[2], mode) || mode < kCreate || mode > kVertex) {
        m_console.out() << "Unknown mode '" << tokens[2] << "'." << std::flush;
        return;
    }
    setParameter(kMode, mode, 0.0f);
    m_console.out() << "Edit mode: '" << kNames[mode] << "'." << std::flush;
}

void Editor::commandList() {
    const World& world = m_host.world();
    std::ostream& out = m_console.out();
    // Each std::flush hands one line to the console, so every spawn and item gets its own line.
    out << "spawns (" << world.spawns().size() << "):" << std::flush;
    for (size_t i = 0; i < world.spawns().size(); ++i) {
        const SpawnPoint& spawn = world.spawns()[i];
        // The yaw is printed here as the raw angle, while getspawn prints degrees.
        out << i << ": " << formatFloat(spawn.position.x) << " " << formatFloat(spawn.position.y)
            << " " << formatFloat(spawn.position.z) << " " << spawn.yaw << std::flush;
    }
    out << "items (" << world.items().size() << "):" << std::flush;
    for (size_t i = 0; i < world.items().size(); ++i) {
        const ItemRecord& item = world.items()[i];
        out << i << ": " << item.name << " " << formatFloat(item.position.x) << " "
            << formatFloat(item.position.y) << " " << formatFloat(item.position.z) << " " << item.rt
            << " " << formatFloat(item.val) << std::flush;
    }
}

// addspawn x y z yaw: exactly four numbers, the yaw a raw angle (65535 units per turn).
bool Editor::commandAddSpawn(const Tokens& tokens) {
    // Example: "edit addspawn 0 64 0 16384" adds a spawn. Any count other than four numbers, or a
    // yaw outside 0..65535, returns false.
    if (tokens.size() != 6) return false;
    SpawnPoint spawn;
    int yaw = -1;
    if (!readFloat(tokens[2], spawn.position.x) || !readFloat(tokens[3], spawn.position.y) ||
        !readFloat(tokens[4], spawn.position.z) || !readInt(tokens[5], yaw) || yaw < 0 ||
        yaw > 65535)
        return false;
    spawn.yaw = uint16_t(yaw);
    m_host.world().spawns().push_back(spawn);
    return true;
}

Vector Editor::cameraPosition() {
    Vector eye{}, direction{}, point{};
    int polygon = -1;
    // Only the eye is used. Whether the pick hit a polygon does not matter here.
    m_host.pick(eye, direction, polygon, point);
    return eye;
}

void Editor::commandGetSpawn() {
    const auto& spawns = m_host.world().spawns();
    // An empty spawn list prints nothing.
    if (spawns.empty()) return;
    const Vector eye = cameraPosition();
    size_t nearest = 0;
    // Squared distances compare the same way as distances, so no square root is needed. A tie
    // keeps the lower index.
    for (size_t i = 1; i < spawns.size(); ++i)
        if (squaredDistance(spawns[i].position, eye) <
            squaredDistance(spawns[nearest].position, eye))
            nearest = i;
    const SpawnPoint& spawn = spawns[nearest];
    m_console.out() << xyz(spawn.position) << "<yaw>" << formatFloat(angleDegrees(spawn.yaw))
                    << "</yaw>" << std::flush;
}

void Editor::commandGetItem() {
    const auto& items = m_host.world().items();
    if (items.empty()) return;
    const Vector eye = cameraPosition();
    size_t nearest = 0;
    for (size_t i = 1; i < items.size(); ++i)
        if (squaredDistance(items[i].position, eye) < squaredDistance(items[nearest].position, eye))
            nearest = i;
    const ItemRecord& item = items[nearest];
    m_console.out() << "<name>" << item.name << "</name>" << xyz(item.position) << "<rt>" << item.rt
                    << "</rt><val>" << formatFloat(item.val) << "</val>" << std::flush;
}

// A polygon number typed by the user: the whole word, and a polygon the world has.
bool Editor::parseIndex(const std::string& text, int& index) {
    // The index is checked against the host's polygon count before any command looks the polygon
    // up.
    if (readInt(text, index) && index >= 0 && index < m_host.polygonCount()) return true;
    m_console.out() << "Invalid index '" << text << "'." << std::flush;
    return false;
}

void Editor::commandTex(const Tokens& tokens) {
    int index = 0;
    if (!parseIndex(tokens[2], index)) return;
    const std::string& name = tokens[3];
    // The name is checked before anything changes, so a refused name leaves the polygon as it was.
    if (!usableTextureName(name)) {
        m_console.out() << "Invalid texture name '" << name << "'." << std::flush;
        return;
    }
    m_host.world().polygons()[size_t(index)].texname = name;
    m_host.worldChanged();
    m_console.out() << "Set surface '" << index << "' to texture '" << name << std::flush;
}

void Editor::commandTexField(const Tokens& tokens) {
    const std::string& word = tokens[1];
    int index = 0;
    // The index is checked first, so a bad index is reported even when the value is also bad.
    if (!parseIndex(tokens[2], index)) return;
    float value = 0.0f;
    // A texture scale of 0 would divide the texture coordinates by zero.
    if (!readFloat(tokens[3], value) || (word == "texscale" && value == 0.0f)) {
        invalidValue(m_console, tokens[3]);
        return;
    }
    Polygon& polygon = m_host.world().polygons()[size_t(index)];
    if (word == "texscale")
        polygon.texscale = value;
    else if (word == "texscales")
        polygon.texscales = value;
    else if (word == "texscalet")
        polygon.texscalet = value;
    else
        polygon.texangle = value;
    World::updatePolygon(polygon);  // texture coordinates only: the box stays, so does the index
    m_host.worldChanged();
}

void Editor::commandGetIndex() {
    Vector eye{}, direction{}, point{};
    int polygon = -1;
    // pick fills polygon only when it returns true. Otherwise "none" is printed.
    if (m_host.pick(eye, direction, polygon, point))
        m_console.out() << "index: " << polygon << std::flush;
    else
        m_console.out() << "index: none" << std::flush;
}

// light u i x y z: u is not used (kept so that old lines still read).
void Editor::commandLight(const Tokens& tokens) {
    float intensity = 0.0f;
    Vector at{};
    const std::string* bad = nullptr;
    // Reports only the first word that fails, and bakes nothing unless all four numbers read.
    if (!readFloat(tokens[3], intensity))
        bad = &tokens[3];
    else if (!readFloat(tokens[4], at.x))
        bad = &tokens[4];
    else if (!readFloat(tokens[5], at.y))
        bad = &tokens[5];
    else if (!readFloat(tokens[6], at.z))
        bad = &tokens[6];
    if (bad) {
        invalidValue(m_console, *bad);
        return;
    }
    bakePointLight(m_host.world(), at, intensity);
    m_host.worldChanged();
}

void Editor::commandLightMul(const Tokens& tokens) {
    float factor = 0.0f;
    if (!readFloat(tokens[2], factor)) {
        invalidValue(m_console, tokens[2]);
        return;
    }
    multiplyLights(m_host.world(), factor);
    m_host.worldChanged();
}

void Editor::commandLightClamp(const Tokens& tokens) {
    float lo = 0.0f, hi = 0.0f;
    if (!readFloat(tokens[2], lo)) {
        invalidValue(m_console, tokens[2]);
        return;
    }
    // hi equal to lo is allowed. A failed read and an inverted range both report the second word.
    if (!readFloat(tokens[3], hi) || hi < lo) {
        invalidValue(m_console, tokens[3]);
        return;
    }
    clampLights(m_host.world(), lo, hi);
    m_host.worldChanged();
}

// One name per line, so that the list can be read and pasted.
void Editor::commandUniqueTex() {
    // The set sorts the names and keeps each only once.
    std::set<std::string> names;
    for (const Polygon& polygon : m_host.world().polygons()) names.insert(polygon.texname);
    // Writes to the log stream rather than the console, one line per name, and flushes once after
    // the last name.
    for (const std::string& name : names) *m_log << name << "\n";
    m_log->flush();
}

}  // namespace va
