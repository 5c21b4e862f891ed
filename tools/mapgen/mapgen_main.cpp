// va_mapgen <game directory>: writes the shipped maps there, lit. The build runs it; a map whose
// plan does not hold together fails the build with the reason.
#include "mapgen/arenas.h"
#include "mapgen/map_lighting.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " <game directory>\n";
        return 1;
    }
    for (const va::Arena& arena : va::arenas()) {
        va::Layout layout;
        va::World world;
        arena.draw(layout);
        if (!layout.build(world)) {
            std::cerr << arena.name << ": " << layout.error() << "\n";
            return 1;
        }
        va::lightWorld(world, layout.lights());
        const std::string path = std::string(argv[1]) + "/" + arena.name;
        std::ofstream out(path, std::ios::binary);
        world.write(out);
        out.close();
        if (!out) {
            std::cerr << arena.name << ": couldn't write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
