// File access inside a test's own game directory instead of the working directory.
#pragma once

#include "console/file_system.h"

#include <string>

namespace va::test {

// Each override puts the root and a "/" in front of the name, then hands the call to the base
// FileSystem. For example, root "/tmp/x" with "server.cfg" opens "/tmp/x/server.cfg".
class RootedFiles : public FileSystem {
public:
    explicit RootedFiles(std::string root) : m_root(std::move(root)) {}
    std::unique_ptr<std::istream> openRead(const std::string& name) override {
        return FileSystem::openRead(m_root + "/" + name);
    }
    std::unique_ptr<std::ostream> openWrite(const std::string& name) override {
        return FileSystem::openWrite(m_root + "/" + name);
    }
    std::unique_ptr<std::istream> openReadBinary(const std::string& name) override {
        return FileSystem::openReadBinary(m_root + "/" + name);
    }
    std::unique_ptr<std::ostream> openWriteBinary(const std::string& name) override {
        return FileSystem::openWriteBinary(m_root + "/" + name);
    }
    // Only the name is rooted; content, ownerOnly and error pass through unchanged.
    bool replaceFile(const std::string& name, const std::string& content, bool ownerOnly,
                     std::string& error) override {
        return FileSystem::replaceFile(m_root + "/" + name, content, ownerOnly, error);
    }

private:
    std::string m_root;
};

}  // namespace va::test
