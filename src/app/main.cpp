#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/ScriptDriver.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are large buffers that come and go with the screens: keep each in its own mapping,
    // returned to the system when freed. (By default the threshold grows with every such buffer
    // freed, and later ones land in the heap, which then never shrinks.)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = app::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "glimmer-pop: " << parsed.error << '\n' << app::usage();
        return app::kExitBadInput;
    }
    if (parsed.options.help) {
        std::cout << app::usage();
        return app::kExitOk;
    }
    if (parsed.options.version) {
        std::cout << "glimmer-pop " << GLIMMER_VERSION << '\n';
        return app::kExitOk;
    }
    return app::Game(parsed.options, argc > 0 ? argv[0] : "glimmer-pop").run();
}
