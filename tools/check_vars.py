#!/usr/bin/env python3
"""Fails, naming each, on a console variable that code names by a quoted name no row declares,
and on a declared row that nothing reads. Run by ./run.sh test (tests/CMakeLists.txt).

Rows are declared in three forms (src/):
  - a table row:        m_table.add<IntVar>({"name", ...}), usually bound to a handle member
                        (const IntVar& m_handle = m_table.add<...>(...));
  - a row that fills a view field:  {"name", &Struct::field, ...} (the hud_ layouts);
  - a game rule row:    RULE(float|uint16_t, name, ...) in src/game/game_rule_rows.h, whose
                        field of GameVars has the same name.

A row counts as read when
  - its handle member appears again in its own file or in a file that includes that one
    (read-outs the code writes for the player count by the write);
  - its view field is used through a variable or member of that struct type (layouts.menu);
  - another table reads it, m_table.use<IntVar>("name");
  - code names it as a whole string ("ui_oldscoreboard" in a menu entry) or as a variable of a
    console line in a string ("do mode_ffa", "set g_start_health 100", "$name");
  - a shipped configuration file (data/game/*.cfg) names it.

A quoted name counts as naming a variable when it is the argument of use<...>(), the first
argument of a variable store's accessor (get, getInt, set, exists, ...), a variable of a console
line in a string, or a whole string shaped like a variable (a g_, sv_, net_, cl_, cg_, vid_, s_,
ui_, hud_ or crosshair_ prefix, or debug...). Such a name must be declared by a row, unless it is
in MESSAGE_KEYS below.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = sorted(p for p in (ROOT / "src").rglob("*") if p.suffix in (".h", ".cpp"))
CONFIGS = sorted((ROOT / "data" / "game").glob("*.cfg"))
RULE_ROWS = ROOT / "src" / "game" / "game_rule_rows.h"

# The keys of the parameter blocks that travel in messages (a VarStore used as a dictionary):
# part of the wire format, read and written by the message code, not console variables. Keys that
# are also variables (name, password, g_map, cl_color_body, cl_color_eye) need no entry here.
MESSAGE_KEYS = {
    "msg", "info", "arg", "cmd", "key", "value", "localid", "version",  # client and server
    "hostname", "ping", "players", "maxplayers", "map", "lan", "answering",  # server list rows
}

# Rows nothing in the program reads, kept on purpose.
UNREAD_ALLOWED = {
    # Carried in the state for clients and demos of every version; no rule uses them.
    "g_ballradiusbig": "carried in the state, no rule uses it",
    "g_ballradiussmall": "carried in the state, no rule uses it",
}

PREFIXED = re.compile(r"^(?:(?:g|sv|net|cl|cg|vid|s|ui|hud|crosshair)_[a-z0-9_]+|debug[a-z0-9_]+)$")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ACCESSOR = re.compile(
    r'(\w+)\s*(?:\.|->)\s*(?:get|getInt|getFloat|set|setInt|setFloat|exists|declare|setListener|setFlags|'
    r'flags)\(\s*"([^"\\]*)"')
HANDLE_OF_USE = re.compile(r'&\s*(m_\w+)\s*=\s*\w+\.use<')
USE = re.compile(r'\buse<\w+>\(\s*"([^"\\]*)"\s*\)')
TABLE_ROW = re.compile(r'(?:&\s*(m_\w+)\s*=\s*)?\b\w+\.add<\w+>\(\s*\{\s*"([^"\\]+)"')
FIELD_ROW = re.compile(r'\{\s*"([^"\\]+)",\s*&(\w+)::(\w+),')
RULE_ROW = re.compile(r'\bRULE\((?:float|uint16_t),\s*(\w+),')
INCLUDE = re.compile(r'#include "([^"]+)"')
FIRST_ARG_COMMANDS = {"set", "cycle"}
ALL_ARGS_COMMANDS = {"do", "cat", "cat_ns", "new"}


def strip_comments(text):
    """C++ text with comments blanked (string literals kept, line numbers kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text[i] == '"':
            m = LITERAL.match(text, i)
            j = m.end() if m else i + 1
            out.append(text[i:j])
            i = j
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def console_variables(line):
    """The variables a console line in a string names. A string that starts with a blank is a
    piece of a sentence, not a line; a name ending in _ is the start of one made at run time."""
    names = set(re.findall(r"\$([A-Za-z0-9_]+)", line))
    if line[:1].isspace():
        return names
    for statement in line.split(";"):
        words = statement.split()
        if len(words) < 2:
            continue
        if words[0] in FIRST_ARG_COMMANDS:
            names.add(words[1])
        elif words[0] in ALL_ARGS_COMMANDS:
            names.update(words[1:])
    return {name for name in names if not name.endswith("_")}


class Scan:
    def __init__(self):
        self.texts = {p: strip_comments(p.read_text(encoding="utf-8")) for p in SOURCES}
        self.rows = {}  # name -> where it is declared
        self.handles = {}  # name -> (handle member, declaring file)
        self.handle_members = set()  # every handle member, of a row or of use<...>()
        self.fields = {}  # name -> (struct, field)
        self.named = []  # (name, where) for every quoted name that names a variable
        self.reads = set()
        self.declaration_spans = set()  # (file, start of the row's literal)

    def where(self, path, text, offset):
        return f"{path.relative_to(ROOT)}:{line_of(text, offset)}"

    def collect_rows(self):
        for path, text in self.texts.items():
            for m in TABLE_ROW.finditer(text):
                self.rows.setdefault(m.group(2), self.where(path, text, m.start(2)))
                self.declaration_spans.add((path, m.start(2) - 1))
                if m.group(1):
                    self.handles[m.group(2)] = (m.group(1), path)
                    self.handle_members.add(m.group(1))
            self.handle_members.update(HANDLE_OF_USE.findall(text))
            for m in FIELD_ROW.finditer(text):
                self.rows.setdefault(m.group(1), self.where(path, text, m.start(1)))
                self.declaration_spans.add((path, m.start(1) - 1))
                self.fields[m.group(1)] = (m.group(2), m.group(3))
        text = self.texts.get(RULE_ROWS, "")
        for m in RULE_ROW.finditer(text):
            self.rows.setdefault(m.group(1), self.where(RULE_ROWS, text, m.start(1)))
            self.fields[m.group(1)] = ("GameVars", m.group(1))

    def collect_quoted_names(self):
        for path, text in self.texts.items():
            for m in USE.finditer(text):
                self.named.append((m.group(1), self.where(path, text, m.start(1))))
            # A handle's set takes a value, not a name.
            for m in ACCESSOR.finditer(text):
                if m.group(1) not in self.handle_members:
                    self.named.append((m.group(2), self.where(path, text, m.start(2))))
            for m in LITERAL.finditer(text):
                if (path, m.start()) in self.declaration_spans:
                    continue
                literal = m.group(1)
                names = console_variables(literal)
                if PREFIXED.match(literal):
                    names.add(literal)
                for name in names:
                    self.named.append((name, self.where(path, text, m.start(1))))
                # A whole string, or the first word of a statement, names a variable it equals.
                self.reads.add(literal)
                self.reads.update(names)
                self.reads.update(s.split()[0] for s in literal.split(";") if s.split())
        self.reads.update(name for name, _ in self.named)

    def collect_config_reads(self):
        for path in CONFIGS:
            for line in path.read_text(encoding="utf-8").splitlines():
                line = line.split("//", 1)[0].replace('"', " ").replace(";", " ")
                self.reads.update(word.lstrip("$") for word in line.split())

    def handle_read(self, handle, path):
        declaring = path.relative_to(ROOT / "src").as_posix()
        pattern = re.compile(r"\b" + re.escape(handle) + r"\b")
        for other, text in self.texts.items():
            if other != path and f'#include "{declaring}"' not in text:
                continue
            if len(pattern.findall(text)) > (1 if other == path else 0):
                return True
        return False

    def field_read(self, struct, field):
        # Variables and members of the struct's type, then a field read through one of them.
        holders = set()
        declared = re.compile(r"\b" + re.escape(struct) + r"\b\s*[&*]?\s*(\w+)\s*[;=,){]")
        for text in self.texts.values():
            holders.update(declared.findall(text))
        if not holders:
            return False
        read = re.compile(
            r"\b(?:" + "|".join(map(re.escape, holders)) + r")\s*(?:\.|->)\s*" + re.escape(field)
            + r"\b")
        return any(read.search(text) for text in self.texts.values())

    def problems(self):
        found = []
        for name, where in sorted(set(self.named)):
            if name not in self.rows and name not in MESSAGE_KEYS:
                found.append(f"{where}: \"{name}\" names a variable no row declares")
        for name, where in sorted(self.rows.items()):
            if name in UNREAD_ALLOWED or name in self.reads:
                continue
            if name in self.handles and self.handle_read(*self.handles[name]):
                continue
            if name in self.fields and self.field_read(*self.fields[name]):
                continue
            found.append(f"{where}: the row \"{name}\" is read by nothing")
        return found


def main():
    scan = Scan()
    scan.collect_rows()
    scan.collect_quoted_names()
    scan.collect_config_reads()
    found = scan.problems()
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"check_vars: {len(found)} problem(s) in {len(scan.rows)} rows", file=sys.stderr)
        return 1
    print(f"check_vars: {len(scan.rows)} rows, each read; every quoted variable name has one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
