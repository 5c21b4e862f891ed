// Named text variables with change listeners. One store per application holds its settings; the
// program entry collects the command line into one; network messages carry small stores as
// parameter blocks in the serialised form below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace va {

class VarListener {
public:
    virtual ~VarListener() = default;
    // Called after the value of an existing variable was replaced.
    virtual void changed(const std::string& name, const std::string& oldValue,
                         const std::string& newValue) = 0;
};

// Binds an object and one of its member functions as a listener.
template <class Owner> class MemberVarListener : public VarListener {
public:
    using Handler = void (Owner::*)(const std::string&, const std::string&, const std::string&);
    MemberVarListener(Owner* owner, Handler handler) : m_owner(owner), m_handler(handler) {}
    void changed(const std::string& name, const std::string& oldValue,
                 const std::string& newValue) override {
        (m_owner->*m_handler)(name, oldValue, newValue);
    }

private:
    Owner* m_owner;
    Handler m_handler;
};

struct Var {
    std::string value;
    bool hasListener = false;
    VarListener* listener = nullptr;  // not owned
    unsigned flags = 0;               // from the variable's table row (var_table.h)
};

// The text every reader gets for a variable that does not exist.
const std::string& emptyVarText();

class VarStore {
public:
    VarStore();
    virtual ~VarStore();

    virtual void collectNames(std::set<std::string>& names) const;
    virtual void listNames(std::vector<std::string>& names) const;

    // Creates silently; replaces and notifies (also when the value does not change).
    void set(const std::string& name, const std::string& value);
    const std::string& get(const std::string& name) const;
    double getFloat(const std::string& name) const;
    int getInt(const std::string& name) const;
    void setFloat(const std::string& name, double value);
    void setInt(const std::string& name, int value);
    bool exists(const std::string& name) const;
    void declare(const std::string& name);
    void setListener(const std::string& name, VarListener* listener);
    void copyAll(VarStore& target) const;
    // The value's place in the store, which stays put for the store's life; nullptr when the
    // variable does not exist.
    const std::string* find(const std::string& name) const;
    // The flags a table row gave the variable (var_table.h); 0 for any other variable.
    void setFlags(const std::string& name, unsigned flags);
    unsigned flags(const std::string& name) const;

    // The first variable name that is not less than key, or nullptr.
    const std::string* firstNameNotLess(const std::string& key) const;
    size_t size() const { return m_vars.size(); }

    // Serialised form, all integers u32 little-endian:
    //   count | count x { nameLength | valueLength | name bytes | value bytes }, in name order.
    // Writes the records that fit into capacity, and a count that matches them; returns the
    // bytes written (0 when not even the count fits).
    size_t serialize(uint8_t* buffer, size_t capacity) const;
    size_t serializedSize() const;
    // Applies the records in stored order. A count or length that runs past the end stops
    // decoding there (records already applied stay applied) and returns false.
    bool deserialize(const uint8_t* bytes, size_t size);

private:
    std::map<std::string, Var> m_vars;
    VarListener* m_noListener;
};

}  // namespace va
