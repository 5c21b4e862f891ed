// File access shared by an application's parts. Names are relative to the working directory (the
// game directory); a name written with backslashes ("sounds\sounds.ini") opens with "/".
// A file that cannot be opened still yields a stream, in the failed state.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace va {

class FileSystem {
public:
    virtual ~FileSystem();
    virtual std::unique_ptr<std::istream> openRead(const std::string& name);
    virtual std::unique_ptr<std::ostream> openWrite(const std::string& name);
    virtual std::unique_ptr<std::istream> openReadBinary(const std::string& name);
    virtual std::unique_ptr<std::ostream> openWriteBinary(const std::string& name);
    // Writes the whole content to a new file beside the named one and renames it over the
    // name: readers see the old file or the new one, never half of one. ownerOnly creates it
    // readable by its owner alone (it holds a password). False plus a reason on failure, with
    // the old file untouched.
    virtual bool replaceFile(const std::string& name, const std::string& content, bool ownerOnly,
                             std::string& error);

    // The name as this platform opens it.
    static std::string nativeName(const std::string& name);
    // A relative name without ".." components: it cannot reach outside the game directory.
    // Names that other people choose (a server's map, a client's vote) must pass it.
    static bool staysInside(const std::string& name);
};

}  // namespace va
