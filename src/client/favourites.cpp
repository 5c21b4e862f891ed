/*
 * Keeps the browser's saved server lists on disk. start() sets the file system and reads the file
 * once, and each change through joined() with remember, addfavourite or removefavourite writes the
 * whole text back. m_current holds the address of the joined server, so addfavourite can name it
 * when given no address.
 */
#include "client/favourites.h"

#include "client/saved_servers.h"
#include "client/server_browser.h"
#include "console/file_system.h"
#include "console/printable_text.h"

#include <iostream>

namespace va {

void Favourites::start(const ClientStart& start) {
    // Must come before read(), which opens the file through m_files.
    m_files = &start.files;
    read();
}

void Favourites::registerCommands(HelpTable& help) {
    static const CommandRow<Favourites> kRows[] = {
        {"addfavourite", 1, &Favourites::cmdAddFavourite, nullptr,
         "Usage: addfavourite [address]?\nAdds the server to your favourites, which the server\n"
         "list asks at every refresh; without an address, the\nserver you are on."},
        {"removefavourite", 2, &Favourites::cmdRemoveFavourite, nullptr,
         "Usage: removefavourite [address]\nTakes the server out of your favourites."},
    };
    m_commands.add<Favourites>(m_console, help, this, kRows);
}

void Favourites::joined(const std::string& address, bool remember) {
    m_current = address;
    // The current server is noted even for an unremembered game, so addfavourite can still name
    // it; only the recent list and the file are left alone.
    if (!remember) return;
    m_browser.saved().noteJoined(address);
    write();
}

void Favourites::cmdAddFavourite(const Tokens& tokens) {
    std::ostream& out = m_console.out();
    // Refused only when there is neither an address given nor a current server.
    if (tokens.size() < 2 && m_current.empty()) {
        out << "addfavourite: you are on no server; give an address." << std::flush;
        return;
    }
    // A given address wins over the current server.
    const std::string address = tokens.size() > 1 ? tokens[1] : m_current;
    SavedServers& saved = m_browser.saved();
    if (saved.isFavourite(address)) {
        out << printableText(address) << " is a favourite already." << std::flush;
    } else if (!saved.addFavourite(address)) {
        out << "addfavourite: '" << printableText(address) << "' is no server address, or you have "
            << SavedServers::kMaxFavourites << " favourites already." << std::flush;
    } else {
        out << "Added " << address << " to the favourites." << std::flush;
        write();
    }
}

void Favourites::cmdRemoveFavourite(const Tokens& tokens) {
    if (!m_browser.saved().removeFavourite(tokens[1])) {
        m_console.out() << printableText(tokens[1]) << " is no favourite." << std::flush;
        return;
    }
    m_console.out() << "Took " << tokens[1] << " out of the favourites." << std::flush;
    write();
}

void Favourites::read() {
    const auto in = m_files->openRead(SavedServers::kFileName);
    // A missing file leaves the browser's lists as they were.
    if (in->fail()) return;  // nothing saved yet
    // At most kMaxFileBytes are read; a longer file is cut there, and gcount() trims the text to
    // the bytes actually read.
    std::string text(SavedServers::kMaxFileBytes, '\0');
    in->read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in->gcount()));
    // read() returns how many lines it dropped, and a report is printed only when that count is
    // not zero.
    const size_t leftOut = m_browser.saved().read(text);
    if (leftOut > 0)
        m_console.out() << SavedServers::kFileName << ": left out " << leftOut
                        << " line(s) without a usable server address, repeated or past the "
                           "list's size."
                        << std::flush;
}

void Favourites::write() {
    // Before start() there is no file system, so changes stay in memory.
    if (!m_files) return;
    std::string error;
    // On failure the console gets a short message and standard error gets replaceFile's detail.
    if (m_files->replaceFile(SavedServers::kFileName, m_browser.saved().text(), false, error))
        return;
    m_console.out() << "error: couldn't write '" << SavedServers::kFileName << "'." << std::flush;
    std::cerr << "saved servers: " << error << std::endl;
}

}  // namespace va
