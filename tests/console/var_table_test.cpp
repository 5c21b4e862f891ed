// Variables declared as table rows: defaults that yield to given values, flags, watched rows,
// typed handles that read and write through the store, help from the rows, and a handle on a
// variable no table declared stopping the program at registration.
#include "console/var_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace va {
namespace {

class CountingListener : public VarListener {
public:
    void changed(const std::string& name, const std::string&, const std::string&) override {
        names.push_back(name);
    }
    std::vector<std::string> names;
};

TEST(VarTable, RowsGiveDefaultsFlagsAndHandles) {
    CountingListener listener;
    VarTable table(&listener);
    const IntVar& rate = table.add<IntVar>({"net_rate", "125", 0, "Commands per second."});
    const FloatVar& decay =
        table.add<FloatVar>({"decay", "0.8", var_flags::kNotSaved, "Fade.\nSecond line."});
    const TextVar& name = table.add<TextVar>({"name", "Player", var_flags::kWatched, "Your name."});
    VarStore vars;
    vars.set("net_rate", "60");  // given on the command line: it wins over the default
    table.registerAll(vars);
    table.bindAll(vars);

    EXPECT_EQ(rate.get(), 60);
    EXPECT_EQ(decay.get(), 0.8);
    EXPECT_EQ(name.get(), "Player");
    EXPECT_EQ(vars.flags("decay"), var_flags::kNotSaved);
    EXPECT_EQ(vars.flags("net_rate"), 0u);

    vars.set("net_rate", "30x");  // handles read what the store holds now, as numbers read
    EXPECT_EQ(rate.get(), 30);
    rate.set(7);
    EXPECT_EQ(vars.get("net_rate"), "7");
    EXPECT_TRUE(listener.names.empty());  // only watched rows are heard
    name.set("Ada");
    EXPECT_EQ(listener.names, std::vector<std::string>{"name"});

    HelpTable help;
    table.addHelp(help);
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[1].name, "decay");
    EXPECT_EQ(help[1].lines,
              (std::vector<std::string>{"Fade.", "Second line.", "Default: \"0.8\""}));
}

// A row left to configuration: registration makes nothing (unless the row is watched, whose
// listener makes it empty), and its help says where the value comes from.
TEST(VarTable, ARowWithoutDefaultIsLeftToConfiguration) {
    CountingListener listener;
    VarTable table(&listener);
    table.add<IntVar>({"g_start_slugs", "", var_flags::kNoDefault, "Slugs.\nFrom the preset."});
    table.add<IntVar>({"g_start_cells", "", var_flags::kNoDefault | var_flags::kWatched, "Cells."});
    VarStore vars;
    vars.set("g_start_cells", "8");
    table.registerAll(vars);
    EXPECT_FALSE(vars.exists("g_start_slugs"));
    EXPECT_EQ(vars.get("g_start_cells"), "8");
    vars.set("g_start_cells", "9");
    EXPECT_EQ(listener.names, std::vector<std::string>{"g_start_cells"});

    HelpTable help;
    table.addHelp(help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].lines, (std::vector<std::string>{"Slugs.", "From the preset."}));
}

TEST(VarTable, AHandleReadsAVariableAnotherTableDeclares) {
    VarTable owner, reader;
    owner.add<IntVar>({"ui_condown", "0", 0, "The console is open."});
    const IntVar& consoleDown = reader.use<IntVar>("ui_condown");
    VarStore vars;
    owner.registerAll(vars);
    reader.registerAll(vars);
    owner.bindAll(vars);
    reader.bindAll(vars);
    vars.set("ui_condown", "1");
    EXPECT_TRUE(consoleDown.on());
    HelpTable help;
    reader.addHelp(help);
    EXPECT_TRUE(help.empty());  // the owner's row carries the help
}

TEST(VarTableDeathTest, AMisspeltNameStopsTheProgramAtRegistration) {
    VarTable table;
    table.use<IntVar>("ui_condwon");
    VarStore vars;
    table.registerAll(vars);
    EXPECT_DEATH(table.bindAll(vars), "ui_condwon");
}

}  // namespace
}  // namespace va
