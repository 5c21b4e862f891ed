// Lines of the console language come from files, binds, menus and remote administrators: any
// text must run through the interpreter and the input-line editor without crashing or hanging.
#include "console/builtins.h"
#include "console/console.h"
#include "console/file_system.h"
#include "console/var_store.h"

#include <sstream>

namespace {

// exec of any name runs a short self-referencing file, so nesting is exercised without disk.
class LoopingFiles : public va::FileSystem {
public:
    std::unique_ptr<std::istream> openRead(const std::string& name) override {
        if (name.size() % 2)
            return std::make_unique<std::istringstream>("exec " + name + "\nexec " + name);
        auto failed = std::make_unique<std::istringstream>();
        failed->setstate(std::ios::failbit);
        return failed;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LoopingFiles files;
    static va::ExecCommand exec(files);
    static va::HelpCommand help(va::clientHelpTable());

    va::VarStore vars;
    va::Console console(256);
    console.setVariables(&vars);
    va::registerSharedBuiltins(console);
    console.registerCommand("exec", &exec);
    console.registerCommand("help", &help);
    console.registerCommand("sum", &va::sumCommand());
    console.registerCommand("product", &va::productCommand());

    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool down = size == 0 || (data[0] & 1);
    console.execute(text, down);
    console.execute(text, !down);  // the second run sees the variables the first one set
    for (size_t i = 0; i < size; ++i) console.onKey(data[i], data[i], true);
    return 0;
}
