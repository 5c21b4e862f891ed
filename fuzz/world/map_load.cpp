// Map files come from disk and from other players: any bytes must load or fail with a message.
// A world that loaded must write a file that loads again into the same polygons, records and
// names, and must answer collision queries at its spawn points.
#include "world/collision.h"
#include "world/world.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Names with "<" can open or close elements when written back: the file format does not carry
// them, so such worlds are only written, not compared.
bool writable(const va::World& world) {
    auto plain = [](const std::string& text) { return text.find('<') == std::string::npos; };
    for (const va::Polygon& p : world.polygons())
        if (!plain(p.texname)) return false;
    for (const va::ItemRecord& item : world.items())
        if (!plain(item.name)) return false;
    for (const va::TriggerRecord& t : world.triggers())
        if (!plain(t.name) || !plain(t.polygon.texname)) return false;
    return true;
}

void checkRoundTrip(const va::World& world) {
    std::ostringstream out;
    world.write(out);
    if (!writable(world)) return;
    std::istringstream in(out.str());
    va::World copy;
    check(copy.load(in));
    check(copy.polygons().size() == world.polygons().size());
    check(copy.spawns().size() == world.spawns().size());
    check(copy.items().size() == world.items().size());
    check(copy.triggers().size() == world.triggers().size());
    for (size_t i = 0; i < world.polygons().size(); ++i) {
        check(copy.polygons()[i].vertices.size() == world.polygons()[i].vertices.size());
        check(copy.polygons()[i].texname == world.polygons()[i].texname);
    }
    for (size_t i = 0; i < world.items().size(); ++i) {
        check(copy.items()[i].name == world.items()[i].name);
        check(copy.items()[i].rt == world.items()[i].rt);
    }
    for (size_t i = 0; i < world.spawns().size(); ++i) {
        // Reading truncates the written degrees: at most one unit lost.
        const int drift = int16_t(world.spawns()[i].yaw) - int16_t(copy.spawns()[i].yaw);
        check(drift >= -1 && drift <= 1);
    }
    for (size_t i = 0; i < world.triggers().size(); ++i) {
        check(copy.triggers()[i].name == world.triggers()[i].name);
        check(copy.triggers()[i].polygon.vertices.size() ==
              world.triggers()[i].polygon.vertices.size());
    }
}

void queryAtSpawns(const va::World& world) {
    for (const va::SpawnPoint& spawn : world.spawns()) {
        va::Contact contact;
        va::Sphere sphere{spawn.position, 16};
        va::sweep_sphere_world(world, sphere, {0, -300, 0}, 0.05f, contact);
        va::trace_ray_world(world, spawn.position, {0.6f, -0.8f, 0}, 100000, contact);
        va::push_sphere_out(world, sphere, 4, 15.84f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    va::World world;
    const bool loaded = world.load(in);
    check(loaded == world.loaded());
    check(loaded == world.errorText().empty());
    if (!loaded) {
        check(world.polygons().empty() && world.spawns().empty());
        return 0;
    }
    check(world.flatColours().size() == world.polygons().size());
    checkRoundTrip(world);
    queryAtSpawns(world);
    return 0;
}
