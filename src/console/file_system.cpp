#include "console/file_system.h"

#include <algorithm>
#include <fstream>

namespace va {

FileSystem::~FileSystem() = default;

std::string FileSystem::nativeName(const std::string& name) {
    std::string native = name;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool FileSystem::staysInside(const std::string& name) {
    const std::string native = nativeName(name);
    if (native.empty() || native[0] == '/') return false;
    size_t start = 0;
    for (;;) {
        const size_t end = native.find('/', start);
        if (native.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::unique_ptr<std::istream> FileSystem::openRead(const std::string& name) {
    return std::make_unique<std::ifstream>(nativeName(name));
}

std::unique_ptr<std::ostream> FileSystem::openWrite(const std::string& name) {
    return std::make_unique<std::ofstream>(nativeName(name), std::ios::out | std::ios::trunc);
}

std::unique_ptr<std::istream> FileSystem::openReadBinary(const std::string& name) {
    return std::make_unique<std::ifstream>(nativeName(name), std::ios::in | std::ios::binary);
}

std::unique_ptr<std::ostream> FileSystem::openWriteBinary(const std::string& name) {
    return std::make_unique<std::ofstream>(nativeName(name),
                                           std::ios::out | std::ios::trunc | std::ios::binary);
}

}  // namespace va
