/*
 * Keeps settings as text values in a map ordered by name, each with flags and an optional listener
 * that set notifies when an existing value is replaced. The typed getters and setters convert
 * through number_text, so every value is held as text. serialize and deserialize use a
 * length-prefixed form. deserialize applies each record through set, so listeners hear the changes
 * a received block makes. No entry is ever erased, so the pointers find and firstNameNotLess
 * return stay valid for the store's life.
 */
#include "console/var_store.h"

#include "console/byte_reader.h"
#include "console/byte_writer.h"
#include "console/number_text.h"

#include <utility>

namespace va {
namespace {

// Stands in for variables without a listener, so set always has an object to call instead of
// testing for null.
class NoListener : public VarListener {
public:
    void changed(const std::string&, const std::string&, const std::string&) override {}
};

NoListener g_noListener;
// get returns a reference, so the text for a missing name must outlive every call.
const std::string g_emptyText;

}  // namespace

const std::string& emptyVarText() { return g_emptyText; }

VarStore::VarStore() : m_noListener(&g_noListener) {}
VarStore::~VarStore() = default;

void VarStore::collectNames(std::set<std::string>& names) const {
    for (const auto& entry : m_vars) names.insert(entry.first);
}

void VarStore::listNames(std::vector<std::string>& names) const {
    for (const auto& entry : m_vars) names.push_back(entry.first);
}

void VarStore::set(const std::string& name, const std::string& value) {
    auto it = m_vars.find(name);
    if (it == m_vars.end()) {
        // A new variable gets no listener and flags 0, and no one is notified of its creation.
        m_vars.emplace(name, Var{value, false, nullptr, 0});
        return;
    }
    // Copies first: name or value may refer into this very entry, and the listener may set
    // variables again (map nodes stay put; nothing is ever erased).
    const std::string key = name;
    const std::string newValue = value;
    const std::string old = std::exchange(it->second.value, newValue);
    VarListener* listener = it->second.hasListener ? it->second.listener : m_noListener;
    listener->changed(key, old, newValue);
}

const std::string& VarStore::get(const std::string& name) const {
    auto it = m_vars.find(name);
    // The reference stays valid because entries are never erased, but a later set replaces the
    // text it shows.
    return it == m_vars.end() ? g_emptyText : it->second.value;
}

double VarStore::getFloat(const std::string& name) const { return parseFloatPrefix(get(name)); }
int VarStore::getInt(const std::string& name) const { return parseIntPrefix(get(name)); }
void VarStore::setFloat(const std::string& name, double value) { set(name, formatFloat(value)); }
void VarStore::setInt(const std::string& name, int value) { set(name, std::to_string(value)); }
bool VarStore::exists(const std::string& name) const { return m_vars.count(name) != 0; }

// try_emplace leaves an existing value untouched, and a new variable starts empty without
// notifying anyone.
void VarStore::declare(const std::string& name) { m_vars.try_emplace(name); }

const std::string* VarStore::find(const std::string& name) const {
    auto it = m_vars.find(name);
    return it == m_vars.end() ? nullptr : &it->second.value;
}

// operator[] creates a missing variable with an empty value, silently; setListener below does the
// same.
void VarStore::setFlags(const std::string& name, unsigned flags) { m_vars[name].flags = flags; }

unsigned VarStore::flags(const std::string& name) const {
    auto it = m_vars.find(name);
    return it == m_vars.end() ? 0 : it->second.flags;
}

void VarStore::setListener(const std::string& name, VarListener* listener) {
    Var& var = m_vars[name];
    var.hasListener = true;
    var.listener = listener;
}

void VarStore::copyAll(VarStore& target) const {
    // Goes through target.set, so target's listeners hear names it already had, while new names
    // are created silently.
    for (const auto& [name, var] : m_vars) target.set(name, var.value);
}

const std::string* VarStore::firstNameNotLess(const std::string& key) const {
    auto it = m_vars.lower_bound(key);
    return it == m_vars.end() ? nullptr : &it->first;
}

size_t VarStore::serializedSize() const {
    // Four bytes of count, then per record two u32 lengths plus the text bytes. Example: {"a":
    // "12"} gives 4 + 8 + 1 + 2 = 15.
    size_t size = 4;
    for (const auto& [name, var] : m_vars) size += 8 + name.size() + var.value.size();
    return size;
}

size_t VarStore::serialize(uint8_t* buffer, size_t capacity) const {
    ByteWriter out(buffer, capacity);
    // The count is not known until the loop ends, so its four bytes are reserved first and filled
    // in afterwards.
    uint8_t* countField = out.reserve(4);
    if (!countField) return 0;
    uint32_t count = 0;
    for (const auto& [name, var] : m_vars) {
        // Stops at the first record that does not fit, so what is written is always a prefix in
        // name order, even if later records are smaller.
        if (8 + name.size() + var.value.size() > out.remaining()) break;  // the rest would not fit
        out.u32(uint32_t(name.size()));
        out.u32(uint32_t(var.value.size()));
        out.bytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
        out.bytes(reinterpret_cast<const uint8_t*>(var.value.data()), var.value.size());
        ++count;
    }
    // Writes the count into the reserved field through a second writer over just those four bytes.
    ByteWriter(countField, 4).u32(count);
    return out.size();
}

bool VarStore::deserialize(const uint8_t* bytes, size_t size) {
    ByteReader in(bytes, size);
    const uint32_t count = in.u32();
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        const uint32_t nameLength = in.u32();
        const uint32_t valueLength = in.u32();
        const auto* name = reinterpret_cast<const char*>(in.take(nameLength));
        const auto* value = reinterpret_cast<const char*>(in.take(valueLength));
        // Both reads are checked before either pointer is used, so a short block never copies past
        // its end. Records set before this point stay set.
        if (!in.ok()) break;
        set(std::string(name, nameLength), std::string(value, valueLength));
    }
    // A block holding only a count of 0 is valid and changes nothing.
    return in.ok();
}

}  // namespace va
