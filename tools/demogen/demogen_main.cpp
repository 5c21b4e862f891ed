// va_demogen <game directory> [-v] [tutorial names...]: films the menu's tutorials on the
// shipped maps found there and writes them there as demos (all of them, or the ones named). The
// build runs it after the map generator; a script that does not work out on its map fails the
// build with the reason and leaves no file. -v prints each tutorial's story as it is filmed.
#include "demogen/tutorials.h"

#include "world/world.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace {

// Every tutorial starts the process-wide random generator here.
constexpr uint32_t kSeed = 1;

bool film(const va::demogen::Tutorial& tutorial, const std::string& dir, std::ostream* story) {
    va::World world;
    const std::string mapPath = dir + "/" + tutorial.map;
    std::ifstream mapFile(mapPath);
    if (!mapFile) {
        std::cerr << tutorial.name << ": couldn't open " << mapPath << "\n";
        return false;
    }
    if (!world.load(mapFile)) {
        std::cerr << tutorial.name << ": couldn't load " << mapPath << ": " << world.errorText()
                  << "\n";
        return false;
    }
    const std::string path = dir + "/" + tutorial.name;
    auto out = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*out) {
        std::cerr << tutorial.name << ": couldn't write " << path << "\n";
        return false;
    }
    va::demogen::Director director(world, tutorial.map, tutorial.preset, kSeed, std::move(out));
    director.setStory(story);
    tutorial.film(director);
    if (!director.finish(va::demogen::kShortestMs, va::demogen::kLongestMs)) {
        std::cerr << tutorial.name << " on " << tutorial.map << ", " << director.failure() << "\n";
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "Usage: " << argv[0] << " <game directory> [-v] [tutorial names...]\n";
        return 1;
    }
    const std::string dir = argv[1];
    std::ostream* story = nullptr;
    std::set<std::string> wanted;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0)
            story = &std::cout;
        else
            wanted.insert(argv[i]);
    }
    bool allFilmed = true;
    const bool all = wanted.empty();
    for (const va::demogen::Tutorial& tutorial : va::demogen::tutorials()) {
        if (!all && !wanted.erase(tutorial.name)) continue;
        if (story) *story << "== " << tutorial.name << " on " << tutorial.map << "\n";
        allFilmed = film(tutorial, dir, story) && allFilmed;
    }
    for (const std::string& name : wanted) {
        std::cerr << "There is no tutorial '" << name << "'.\n";
        allFilmed = false;
    }
    return allFilmed ? 0 : 1;
}
