/*
 * Tests the string variable store: reads of unknown names, listeners that hear every set of an
 * existing variable with its old and new values, re-entrant setting, declaration, numeric
 * accessors, byte-ordered names, copying between stores, and the binary form. Serialisation writes
 * a 4-byte count, then for each variable in name order its name length, value length, name and
 * value. Lengths are stored low byte first. Reading applies whole records one at a time and
 * reports failure on short or inconsistent input.
 */
#include "console/var_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace va {
namespace {

struct Change {
    std::string name, oldValue, newValue;
    bool operator==(const Change&) const = default;
};

class RecordingListener : public VarListener {
public:
    void changed(const std::string& name, const std::string& oldValue,
                 const std::string& newValue) override {
        changes.push_back({name, oldValue, newValue});
    }
    std::vector<Change> changes;
};

// Sizes the buffer by serializedSize, then keeps only the bytes serialize reports writing.
std::vector<uint8_t> serialized(const VarStore& store) {
    std::vector<uint8_t> bytes(store.serializedSize());
    bytes.resize(store.serialize(bytes.data(), bytes.size()));
    return bytes;
}

TEST(VarStore, GetOfAnUnknownNameIsEmptyAndCreatesNothing) {
    VarStore vars;
    EXPECT_EQ(vars.get("nope"), "");
    EXPECT_EQ(vars.getInt("nope"), 0);
    EXPECT_EQ(vars.getFloat("nope"), 0.0);
    EXPECT_FALSE(vars.exists("nope"));
}

TEST(VarStore, CreationIsSilentAndEverySetOfAnExistingVariableNotifies) {
    VarStore vars;
    RecordingListener listener;
    vars.set("a", "1");
    vars.setListener("a", &listener);
    vars.set("a", "1");  // unchanged value still notifies
    vars.set("a", "2");
    EXPECT_EQ(listener.changes, (std::vector<Change>{{"a", "1", "1"}, {"a", "1", "2"}}));
}

TEST(VarStore, SetListenerCreatesAnEmptyVariable) {
    VarStore vars;
    RecordingListener listener;
    vars.setListener("x", &listener);
    EXPECT_TRUE(vars.exists("x"));
    EXPECT_TRUE(listener.changes.empty());
    vars.set("x", "v");
    EXPECT_EQ(listener.changes, (std::vector<Change>{{"x", "", "v"}}));
}

TEST(VarStore, ListenerSeesTheNewValueAndMayReenter) {
    struct Clamp : VarListener {
        VarStore* vars;
        int calls = 0;
        void changed(const std::string& name, const std::string&, const std::string&) override {
            ++calls;
            if (vars->getInt(name) > 10) vars->set(name, "10");
        }
    } clamp;
    VarStore vars;
    clamp.vars = &vars;
    vars.setListener("n", &clamp);
    // The listener reads n as 50, so the store holds the new value before notifying. The
    // listener's own set to 10 notifies a second time; that call sees 10 and stops, making two
    // calls.
    vars.set("n", "50");
    EXPECT_EQ(vars.get("n"), "10");
    EXPECT_EQ(clamp.calls, 2);
}

TEST(VarStore, SettingAVariableToItsOwnValueKeepsIt) {
    VarStore vars;
    vars.set("a", "keep");
    // Passes the stored value straight back into set; it must survive being replaced by itself.
    vars.set("a", vars.get("a"));
    EXPECT_EQ(vars.get("a"), "keep");
}

TEST(VarStore, DeclareKeepsAnExistingValue) {
    VarStore vars;
    vars.declare("d");
    EXPECT_TRUE(vars.exists("d"));
    vars.set("d", "v");
    vars.declare("d");
    EXPECT_EQ(vars.get("d"), "v");
}

TEST(VarStore, NumericWritersFormatLikeAStream) {
    VarStore vars;
    vars.setFloat("f", 0.25);
    vars.setInt("i", -42);
    EXPECT_EQ(vars.get("f"), "0.25");
    EXPECT_EQ(vars.get("i"), "-42");
    vars.set("s", "  -12abc");
    EXPECT_EQ(vars.getInt("s"), -12);
}

TEST(VarStore, NamesAreInByteOrder) {
    VarStore vars;
    for (const char* name : {"b", "ab", "a", "B", "\xff"}) vars.set(name, "");
    std::vector<std::string> names;
    vars.listNames(names);
    // "B" (0x42) sorts before "a" (0x61) and 0xff sorts last, so names compare as unsigned bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "ab", "b", "\xff"}));
}

TEST(VarStore, CopyAllOverwritesAndNotifiesButKeepsOthers) {
    VarStore from, to;
    RecordingListener listener;
    from.set("a", "new");
    to.set("a", "old");
    to.set("z", "kept");
    to.setListener("a", &listener);
    // Only names present in from are written, each through set, so to's listener hears the change
    // and z is untouched.
    from.copyAll(to);
    EXPECT_EQ(to.get("a"), "new");
    EXPECT_EQ(to.get("z"), "kept");
    EXPECT_EQ(listener.changes, (std::vector<Change>{{"a", "old", "new"}}));
}

TEST(VarStore, SerialisesInNameOrder) {
    VarStore vars;
    vars.set("b", "xy");
    vars.set("a", "");
    const std::vector<uint8_t> expected = {2, 0, 0, 0,                   // count
                                           1, 0, 0, 0, 0, 0, 0, 0, 'a',  // "a" = ""
                                           1, 0, 0, 0, 2, 0, 0, 0, 'b', 'x', 'y'};
    EXPECT_EQ(serialized(vars), expected);
    EXPECT_EQ(serialized(VarStore()), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(VarStore, SerialiseStopsBeforeTheFirstRecordThatDoesNotFit) {
    VarStore vars;
    vars.set("a", "1");   // 10 bytes
    vars.set("b", "22");  // 11 bytes
    const struct {
        size_t capacity, written;
        uint8_t count;
    } cases[] = {{0, 0, 0},   {3, 0, 0},   {4, 4, 0},  {13, 4, 0},
                 {14, 14, 1}, {24, 14, 1}, {25, 25, 2}};
    // A record is 4 + 4 + name + value bytes, hence 10 and 11. With the 4-byte count, capacities
    // below 4 write nothing, 4 to 13 write only a zero count, 14 fits one record and 25 fits both.
    // The leading count tells how many records made it in.
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer(c.capacity + 8, 0xee);  // guard bytes after the capacity
        const size_t written = vars.serialize(buffer.data(), c.capacity);
        EXPECT_EQ(written, c.written) << c.capacity;
        if (written >= 4) EXPECT_EQ(buffer[0], c.count) << c.capacity;
        // Nothing may land at or past the capacity.
        for (size_t i = c.capacity; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xee) << c.capacity;
    }
}

TEST(VarStore, DeserialiseAppliesRecordsAndNotifies) {
    VarStore source, target;
    RecordingListener listener;
    source.set("name", "Player");
    source.set("empty", "");
    target.set("name", "old");
    target.setListener("name", &listener);
    const std::vector<uint8_t> bytes = serialized(source);
    // Records are applied through set, so only the existing, listened name is heard, and empty is
    // created with an empty value.
    EXPECT_TRUE(target.deserialize(bytes.data(), bytes.size()));
    EXPECT_EQ(target.get("name"), "Player");
    EXPECT_TRUE(target.exists("empty"));
    EXPECT_EQ(listener.changes, (std::vector<Change>{{"name", "old", "Player"}}));
}

TEST(VarStore, DeserialiseStopsWhereTheBytesEnd) {
    VarStore source;
    source.set("a", "1");
    source.set("b", "22");
    const std::vector<uint8_t> whole = serialized(source);
    // Every truncation applies the complete records before the cut and reports failure.
    for (size_t size = 0; size < whole.size(); ++size) {
        VarStore target;
        EXPECT_FALSE(target.deserialize(whole.data(), size)) << size;
        // a is complete once 4 + 10 = 14 bytes are present. b needs all 25, which the loop never
        // reaches.
        EXPECT_EQ(target.exists("a"), size >= 14) << size;
        EXPECT_FALSE(target.exists("b")) << size;
    }
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } hostile[] = {
        {"huge count, no records", {0xff, 0xff, 0xff, 0xff}, false},
        {"name length past the end", {1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 'a'}, false},
        {"value length past the end", {1, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 'a'}, false},
        {"lengths that wrap when added",
         {1, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 'a', 'b'},
         false},
        {"trailing bytes are ignored", {0, 0, 0, 0, 9, 9}, true},
    };
    // Each hostile input leaves the store empty. A count promising absent records fails, and so do
    // lengths past the end. A value length of 0xffffffff added to a name length of 1 would wrap to
    // 0 in 32 bits, yet it still fails. Bytes after the last promised record are ignored.
    for (const auto& c : hostile) {
        VarStore target;
        EXPECT_EQ(target.deserialize(c.bytes.data(), c.bytes.size()), c.ok) << c.what;
        EXPECT_EQ(target.size(), 0u) << c.what;
    }
}

}  // namespace
}  // namespace va
