/*
 * Implements the row-based variables. Typed handles convert the text their store holds.
 * registerAll writes each own row's default, flags and listener into a store, bindAll points every
 * handle at its value, and addHelp turns own rows into help entries. Handles made by use() have a
 * null default, so registerAll and addHelp skip them but bindAll binds them. Every table must
 * register before any table binds, or bindAll aborts on a name nothing created.
 */
#include "console/var_table.h"

#include "console/number_text.h"

#include <cstdlib>
#include <iostream>

namespace va {

// text() dereferences the pointer bindAll set, so this reads the store's current text on each
// call.
int IntVar::get() const { return parseIntPrefix(text()); }

double FloatVar::get() const { return parseFloatPrefix(text()); }

void FloatVar::set(double value) const { setText(formatFloat(value)); }

void VarTable::registerAll(VarStore& vars) {
    for (const auto& handle : m_handles) {
        if (!declaredHere(*handle)) continue;
        const VarRow& row = handle->row();
        if (!(row.flags & var_flags::kNoDefault)) {
            // An existing value, such as one from the command line, is kept, but the row's flags
            // are still applied.
            if (!vars.exists(row.name)) vars.set(row.name, row.value);
            vars.setFlags(row.name, row.flags);
        }
        // setListener creates the variable empty when a kNoDefault row's variable does not exist
        // yet.
        if (m_listener && (row.flags & var_flags::kWatched)) vars.setListener(row.name, m_listener);
    }
}

void VarTable::bindAll(VarStore& vars) {
    for (const auto& handle : m_handles) {
        handle->m_store = &vars;
        // find's pointer stays valid because the store never erases entries.
        handle->m_value = vars.find(handle->name());
        if (handle->m_value) continue;
        std::cerr << "variable '" << handle->name()
                  << "' is declared by no table (fatal programming error)" << std::endl;
        std::abort();
    }
}

void VarTable::addHelp(HelpTable& help) const {
    for (const auto& handle : m_handles) {
        if (!declaredHere(*handle)) continue;
        const VarRow& row = handle->row();
        HelpEntry entry{row.name, helpLines(row.help)};
        if (!(row.flags & var_flags::kNoDefault))
            entry.lines.push_back(std::string("Default: \"") + row.value + "\"");
        help.push_back(std::move(entry));
    }
}

// Example: "a\n\nb\n" gives "a", "", "b". A final newline adds no empty line, and an empty text
// gives no lines.
std::vector<std::string> helpLines(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += *c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace va
