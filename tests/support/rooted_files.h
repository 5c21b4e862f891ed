// File access inside a test's own game directory instead of the working directory.
#pragma once

#include "console/file_system.h"

#include <string>

namespace va::test {

class RootedFiles : public FileSystem {
public:
    explicit RootedFiles(std::string root) : m_root(std::move(root)) {}
    std::unique_ptr<std::istream> openRead(const std::string& name) override {
        return FileSystem::openRead(m_root + "/" + name);
    }

private:
    std::string m_root;
};

}  // namespace va::test
