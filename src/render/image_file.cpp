#include "render/image_file.h"

#include "console/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace va {
namespace {

// The file's bytes up to its size at open time; false on a read error.
bool readAll(int fd, size_t size, std::vector<uint8_t>& bytes) {
    bytes.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // the file shrank meanwhile: the reader sees short data
        got += size_t(n);
    }
    bytes.resize(got);
    return true;
}

}  // namespace

bool readImageFile(const std::string& gameDir, const std::string& name,
                   std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!FileSystem::staysInside(name)) return false;
    const std::string native = FileSystem::nativeName(name);
    const std::string path = gameDir.empty() ? native : gameDir + "/" + native;
    // Non-blocking, so that opening a FIFO returns at once; fstat then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat status;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                         status.st_size >= 0 && uint64_t(status.st_size) <= kMaxImageFileSize;
    const bool read = regular && readAll(fd, size_t(status.st_size), bytes);
    ::close(fd);
    if (!read) bytes.clear();
    return read;
}

bool checkImageSize(int64_t width, int64_t height, int32_t maxSide, std::string& error) {
    if (width <= maxSide && height <= maxSide) return true;
    const std::string side = std::to_string(maxSide);
    error = "image too large (" + std::to_string(width) + " x " + std::to_string(height) +
            ", at most " + side + " x " + side + ")";
    return false;
}

bool allocateRgbImage(Image& image, int32_t width, int32_t height) {
    image = Image{};
    try {
        image.pixels.resize(size_t(width) * size_t(height) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    image.width = width;
    image.height = height;
    image.components = 3;
    return true;
}

}  // namespace va
