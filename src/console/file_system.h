// File access shared by an application's parts. Names are relative to the game directory; a name
// written with backslashes ("sounds\sounds.ini") opens with "/". A file that cannot be opened
// still yields a stream, in the failed state.
//
// Run from the build tree the game directory is the working directory. Installed, it is a list
// of folders: the player's own first (read first, and the only one written to), then the
// system's configuration and the shipped data, so a player's own maps and configs override the
// shipped ones.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace va {

// The folders a name is looked up in, in order; the first one receives what is written. Empty:
// the working directory alone. "" in the list also stands for the working directory.
using GameFolders = std::vector<std::string>;

class FileSystem {
public:
    FileSystem() = default;
    explicit FileSystem(GameFolders folders);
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

    const GameFolders& folders() const { return m_folders; }
    // Where the named file is read from: in the first folder that has it (the last folder when
    // none has), or the name itself when it is absolute or there are no folders.
    std::string readPath(const std::string& name) const { return pathForReading(m_folders, name); }
    // Where the named file is written: in the first folder.
    std::string writePath(const std::string& name) const { return pathForWriting(m_folders, name); }
    static std::string pathForReading(const GameFolders& folders, const std::string& name);
    // The folder whose file pathForReading chooses for a relative name ("" without folders).
    static std::string folderHolding(const GameFolders& folders, const std::string& name);
    static std::string pathForWriting(const GameFolders& folders, const std::string& name);

    // The name as this platform opens it.
    static std::string nativeName(const std::string& name);
    // A relative name without ".." components: it cannot reach outside the game directory.
    // Names that other people choose (a server's map, a client's vote) must pass it.
    static bool staysInside(const std::string& name);

private:
    GameFolders m_folders;
};

}  // namespace va
