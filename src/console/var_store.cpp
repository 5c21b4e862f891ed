#include "console/var_store.h"

#include "console/number_text.h"

#include <cstring>
#include <utility>

namespace va {
namespace {

class NoListener : public VarListener {
public:
    void changed(const std::string&, const std::string&, const std::string&) override {}
};

NoListener g_noListener;
const std::string g_emptyText;

void putU32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

uint32_t getU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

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
        m_vars.emplace(name, Var{value, false, nullptr});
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
    return it == m_vars.end() ? g_emptyText : it->second.value;
}

double VarStore::getFloat(const std::string& name) const { return parseFloatPrefix(get(name)); }
int VarStore::getInt(const std::string& name) const { return parseIntPrefix(get(name)); }
void VarStore::setFloat(const std::string& name, double value) { set(name, formatFloat(value)); }
void VarStore::setInt(const std::string& name, int value) { set(name, std::to_string(value)); }
bool VarStore::exists(const std::string& name) const { return m_vars.count(name) != 0; }

void VarStore::declare(const std::string& name) { m_vars.try_emplace(name); }

void VarStore::setListener(const std::string& name, VarListener* listener) {
    Var& var = m_vars[name];
    var.hasListener = true;
    var.listener = listener;
}

void VarStore::copyAll(VarStore& target) const {
    for (const auto& [name, var] : m_vars) target.set(name, var.value);
}

const std::string* VarStore::firstNameNotLess(const std::string& key) const {
    auto it = m_vars.lower_bound(key);
    return it == m_vars.end() ? nullptr : &it->first;
}

size_t VarStore::serializedSize() const {
    size_t size = 4;
    for (const auto& [name, var] : m_vars) size += 8 + name.size() + var.value.size();
    return size;
}

size_t VarStore::serialize(uint8_t* buffer, size_t capacity) const {
    if (capacity < 4) return 0;
    size_t used = 4;
    uint32_t count = 0;
    for (const auto& [name, var] : m_vars) {
        const size_t need = 8 + name.size() + var.value.size();
        if (need > capacity - used || name.size() > UINT32_MAX || var.value.size() > UINT32_MAX)
            break;
        uint8_t* at = buffer + used;
        putU32(at, uint32_t(name.size()));
        putU32(at + 4, uint32_t(var.value.size()));
        std::memcpy(at + 8, name.data(), name.size());
        std::memcpy(at + 8 + name.size(), var.value.data(), var.value.size());
        used += need;
        ++count;
    }
    putU32(buffer, count);
    return used;
}

bool VarStore::deserialize(const uint8_t* bytes, size_t size) {
    if (size < 4) return false;
    const uint32_t count = getU32(bytes);
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < 8) return false;
        const size_t nameLength = getU32(bytes + at);
        const size_t valueLength = getU32(bytes + at + 4);
        at += 8;
        if (nameLength > size - at || valueLength > size - at - nameLength) return false;
        const char* text = reinterpret_cast<const char*>(bytes + at);
        set(std::string(text, nameLength), std::string(text + nameLength, valueLength));
        at += nameLength + valueLength;
    }
    return true;
}

}  // namespace va
