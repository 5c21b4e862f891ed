/*
 * Takes screenshots in two steps. The screenshot command, or request, only records a file name in
 * m_pending. After the frame is drawn, takePending reads that viewport's pixels and writes them
 * once under that name in the player's write folder, reporting the result to the console.
 */
#include "client/screenshots.h"

#include "client/written_files.h"
#include "console/file_system.h"
#include "render/image_writer.h"
#include "render/screenshot.h"

namespace va {

void Screenshots::registerCommands(HelpTable& help) {
    static const CommandRow<Screenshots> kRows[] = {
        {"screenshot", 1, &Screenshots::cmdScreenshot, nullptr,
         "Usage: screenshot [file]?\nSaves the next frame as a JPEG picture."},
    };
    m_commands.add<Screenshots>(m_console, help, this, kRows);
}

void Screenshots::cmdScreenshot(const Tokens& tokens) {
    // With no name given, a free numbered name with .jpg is picked below.
    std::string name = tokens.size() > 1 ? tokens[1] : std::string();
    std::ostream& out = m_console.out();
    // A given name is refused when refusedOutside rejects it, and the refusal goes to the console.
    if (!name.empty() &&
        refusedOutside(out, name, "error: couldn't write screenshot '" + name + "'."))
        return;
    // The free name is looked for in the write folder, the same folder takePending writes to.
    if (name.empty() && !nextScreenshotName(m_files->writePath("."), ".jpg", name)) {
        out << "error: no free screenshot name." << std::flush;
        return;
    }
    m_pending = name;  // taken when this frame is drawn
}

void Screenshots::takePending(const int viewport[4]) {
    if (m_pending.empty()) return;
    // The request is cleared before writing, so a failed write is reported once and is not tried
    // again on the next frame.
    const std::string name = m_pending;
    m_pending.clear();
    // The pixels are read from the viewport as it stands just after drawing.
    const Image image = readFramePixels(viewport[0], viewport[1], viewport[2], viewport[3]);
    std::string error;
    if (writeImageFile(m_files->writePath(name), image, error))
        m_console.out() << "Wrote screenshot to '" << name << "'." << std::flush;
    else
        m_console.out() << "error: couldn't write screenshot '" << name << "': " << error
                        << std::flush;
}

}  // namespace va
