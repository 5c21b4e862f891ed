// A console set up as the client sets up its own: shared built-ins, exec, help, sum, product.
// run() executes a line and returns the output lines it added, oldest first.
#pragma once

#include "console/builtins.h"
#include "console/console.h"
#include "console/file_system.h"
#include "console/var_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace va::test {

using Strings = std::vector<std::string>;

class ConsoleFixture : public ::testing::Test {
protected:
    explicit ConsoleFixture(const HelpTable& table = clientHelpTable()) : m_help(table) {
        con.setVariables(&vars);
        registerSharedBuiltins(con);
        con.registerCommand("exec", &m_exec);
        con.registerCommand("help", &m_help);
        con.registerCommand("sum", &sumCommand());
        con.registerCommand("product", &productCommand());
    }

    Strings run(const std::string& line, bool down = true) {
        const uint64_t before = con.linesAdded();
        con.execute(line, down);
        return linesSince(before);
    }

    Strings linesSince(uint64_t before) const {
        Strings lines;
        const size_t added = size_t(std::min<uint64_t>(con.linesAdded() - before, con.lineCount()));
        for (size_t i = added; i-- > 0;) lines.push_back(con.line(i).text);
        return lines;
    }

    VarStore vars;
    Console con{256};

private:
    FileSystem m_files;
    ExecCommand m_exec{m_files};
    HelpCommand m_help;
};

}  // namespace va::test
