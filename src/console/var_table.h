// Variables declared as table rows: one row per variable holds its name, default, flags and
// help. A component adds its rows to a VarTable and keeps the typed handle each row gives back;
// registering the table gives every variable its default and looks each up once, so code reads
// variables through handles and a misspelt name can only be written in one place, its row.
#pragma once

#include "console/help_tables.h"
#include "console/var_store.h"

#include <deque>
#include <memory>
#include <string>

namespace va {

namespace var_flags {
constexpr unsigned kNotSaved = 1;  // what is shown now, or a read-out: writecfg leaves it out
constexpr unsigned kWatched = 2;   // the table's listener hears every change
// Registration leaves the variable to configuration: it is not created, and its help says where
// its value comes from.
constexpr unsigned kNoDefault = 4;
}  // namespace var_flags

struct VarRow {
    const char* name;
    const char* value;  // the default
    unsigned flags;
    const char* help;  // lines separated by '\n'
};

// One registered variable. Reading before its table was registered is a fault in the program.
class VarHandle {
public:
    explicit VarHandle(const VarRow& row) : m_row(row) {}
    virtual ~VarHandle() = default;
    const VarRow& row() const { return m_row; }
    const char* name() const { return m_row.name; }
    const std::string& text() const { return *m_value; }
    void setText(const std::string& value) const { m_store->set(m_row.name, value); }

private:
    friend class VarTable;
    VarRow m_row;
    VarStore* m_store = nullptr;
    const std::string* m_value = nullptr;
};

class IntVar : public VarHandle {
public:
    using VarHandle::VarHandle;
    int get() const;
    bool on() const { return get() != 0; }
    void set(int value) const { setText(std::to_string(value)); }
};

class FloatVar : public VarHandle {
public:
    using VarHandle::VarHandle;
    double get() const;
    void set(double value) const;
};

class TextVar : public VarHandle {
public:
    using VarHandle::VarHandle;
    const std::string& get() const { return text(); }
    void set(const std::string& value) const { setText(value); }
};

// A component's rows, and handles on variables that other components' rows declare.
class VarTable {
public:
    // listener hears every change of a watched row.
    explicit VarTable(VarListener* listener = nullptr) : m_listener(listener) {}

    template <class Handle> Handle& add(const VarRow& row) {
        m_handles.push_back(std::make_unique<Handle>(row));
        return static_cast<Handle&>(*m_handles.back());
    }
    // A row whose help text is made at run time.
    template <class Handle> Handle& add(VarRow row, std::string help) {
        row.help = m_texts.emplace_back(std::move(help)).c_str();
        return add<Handle>(row);
    }
    // A variable another table declares, read (or set) here too.
    template <class Handle> Handle& use(const char* name) {
        return add<Handle>(VarRow{name, nullptr, 0, ""});
    }
    // Every own row's variable gets its default unless it has a value already (one given on the
    // command line wins) or the row has none, its flags, and the listener when the row is
    // watched (attaching it makes the variable, empty, when it does not exist).
    void registerAll(VarStore& vars);
    // Once every table registered: each handle looks its variable up. A name no table declared
    // stops the program here, at start, rather than reading 0 ever after.
    void bindAll(VarStore& vars);
    // A help entry per own row: its help lines and its default, if it has one.
    void addHelp(HelpTable& help) const;

private:
    static bool declaredHere(const VarHandle& handle) { return handle.row().value != nullptr; }

    VarListener* m_listener;
    std::deque<std::unique_ptr<VarHandle>> m_handles;
    std::deque<std::string> m_texts;  // deque: a text never moves once its row points at it
};

// The lines of a help text, split at '\n'.
std::vector<std::string> helpLines(const char* text);

}  // namespace va
