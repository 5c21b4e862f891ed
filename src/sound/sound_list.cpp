#include "sound/sound_list.h"

#include "console/file_system.h"

namespace va {
namespace {

// A line longer than any file name is cut here, so a file without line breaks costs no more
// than this per slot.
constexpr size_t kMaxLineLength = 1024;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string sampleName(std::string line) {
    const size_t comment = line.find("//");
    if (comment != std::string::npos) line.erase(comment);
    size_t first = 0, last = line.size();
    while (first < last && isBlank(line[first])) ++first;
    while (last > first && isBlank(line[last - 1])) --last;
    return line.substr(first, last - first);
}

// One line, at most kMaxLineLength characters kept; false at the end of the stream.
bool readLine(std::istream& in, std::string& line) {
    line.clear();
    bool any = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < kMaxLineLength) line.push_back(char(c));
    }
    return any;
}

}  // namespace

SoundNames parseSoundList(std::istream& in) {
    SoundNames names;
    std::string line;
    for (std::string& name : names) {
        if (!readLine(in, line)) break;
        name = sampleName(line);
    }
    return names;
}

SoundNames readSoundList(FileSystem& files) {
    std::unique_ptr<std::istream> in = files.openRead(kSoundListName);
    if (!in || in->fail()) return SoundNames{};
    return parseSoundList(*in);
}

std::string soundSamplePath(const std::string& name) { return "sounds\\" + name; }

}  // namespace va
