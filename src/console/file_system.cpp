/*
 * Maps game file names to paths in the configured folders and opens them as streams. nativeName
 * normalizes every name before a lookup. Reads look through the folders in order and fall back to
 * the last one, while writes go to the first. replaceFile writes a temporary file beside the
 * target, syncs it, then renames it over the target.
 */
#include "console/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace va {
namespace {

std::string inFolder(const std::string& folder, const std::string& native) {
    // An empty folder stands for the working directory, so the name stays bare.
    return folder.empty() ? native : folder + "/" + native;
}

}  // namespace

FileSystem::FileSystem(GameFolders folders) : m_folders(std::move(folders)) {}

FileSystem::~FileSystem() = default;

std::string FileSystem::folderHolding(const GameFolders& folders, const std::string& name) {
    // With no folders, the empty folder is returned, which inFolder turns into the bare name.
    if (folders.empty()) return "";
    const std::string native = nativeName(name);
    for (const std::string& folder : folders) {
        // An error while checking counts as absent, and the search goes on to the next folder.
        std::error_code ignored;
        if (std::filesystem::exists(inFolder(folder, native), ignored)) return folder;
    }
    // Found nowhere: with folders {"home", "data"}, a missing file is read as "data/name".
    return folders.back();
}

std::string FileSystem::pathForReading(const GameFolders& folders, const std::string& name) {
    const std::string native = nativeName(name);
    // Absolute names bypass the folders.
    if (native.starts_with('/')) return native;
    return inFolder(folderHolding(folders, native), native);
}

std::string FileSystem::pathForWriting(const GameFolders& folders, const std::string& name) {
    const std::string native = nativeName(name);
    if (folders.empty() || native.starts_with('/')) return native;
    return inFolder(folders.front(), native);
}

std::string FileSystem::nativeName(const std::string& name) {
    std::string native = name;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool FileSystem::staysInside(const std::string& name) {
    const std::string native = nativeName(name);
    // Empty and absolute names are refused.
    if (native.empty() || native[0] == '/') return false;
    size_t start = 0;
    for (;;) {
        const size_t end = native.find('/', start);
        // Each "/"-separated component is compared whole with "..": "a/..b" passes, "a/../b"
        // fails.
        if (native.compare(start, end == std::string::npos ? std::string::npos : end - start,
                           "..") == 0)
            return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::unique_ptr<std::istream> FileSystem::openRead(const std::string& name) {
    return std::make_unique<std::ifstream>(readPath(name));
}

std::unique_ptr<std::ostream> FileSystem::openWrite(const std::string& name) {
    return std::make_unique<std::ofstream>(writePath(name), std::ios::out | std::ios::trunc);
}

std::unique_ptr<std::istream> FileSystem::openReadBinary(const std::string& name) {
    return std::make_unique<std::ifstream>(readPath(name), std::ios::in | std::ios::binary);
}

std::unique_ptr<std::ostream> FileSystem::openWriteBinary(const std::string& name) {
    return std::make_unique<std::ofstream>(writePath(name),
                                           std::ios::out | std::ios::trunc | std::ios::binary);
}

bool FileSystem::replaceFile(const std::string& name, const std::string& content, bool ownerOnly,
                             std::string& error) {
    const std::string target = writePath(name);
    const std::string temporary = target + ".tmp" + std::to_string(getpid());
    ::unlink(temporary.c_str());  // left by a crash, perhaps with other permissions
    // O_EXCL makes open fail rather than write through anything created at the temporary name
    // since the unlink; the mode applies because the file is always new here, subject to the
    // process umask.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // An interrupted write is retried; a zero or failed write ends the loop with written
        // short, which counts as failure below.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += size_t(n);
    }
    // The content is synced before the rename, so the name never points at data still unwritten.
    const bool complete = written == content.size() && ::fsync(fd) == 0;
    // errno is saved before close can change it: the reason comes from write or fsync when they
    // failed, otherwise from close.
    const int savedErrno = errno;
    if (::close(fd) != 0 || !complete) {
        error = temporary + ": " + std::strerror(complete ? errno : savedErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The temporary file sits beside the target, so both are on one filesystem and rename replaces
    // the target in one step.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = target + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace va
