/*
 * Refuses a name FileSystem::staysInside rejects, printing the caller's failure line and then the
 * reason, each flushed on its own.
 */
#include "client/written_files.h"

#include "console/file_system.h"

namespace va {

bool refusedOutside(std::ostream& out, const std::string& name, const std::string& failure) {
    if (FileSystem::staysInside(name)) return false;
    out << failure << std::flush;
    out << "Only names inside the game directory are written (no absolute names or '..')."
        << std::flush;
    return true;
}

}  // namespace va
