// devserver [--port N] [--remote-config FILE] [--statistics-log FILE] [--services-file FILE]
//           [--ads-no-fill N]
// Serves on 127.0.0.1 until interrupted. --services-file writes a services file for the game
// (glimmer-pop --config FILE) that points at this server.

#include <csignal>
#include <charconv>
#include <fstream>
#include <iostream>
#include <string>

#include "DevServer.h"

namespace {

// Returns the status it was given, so a caller can print the text and leave main in one statement.
// Help that was asked for goes to stdout, a usage error to stderr.
int usage(int status) {
    (status == 0 ? std::cout : std::cerr)
        << "usage: devserver [--port N] [--remote-config FILE] [--statistics-log FILE] [--services-file FILE] [--ads-no-fill N]\n"
        << "  --ads-no-fill N   answer the first N ad-card requests with \"no fill\" (-1: all)\n";
    return status;
}

}  // namespace

// Exit status: 0 after help or a signalled stop, 1 when listening or writing the services file
// fails, 2 for a bad command line. A repeated option overwrites its earlier value.
int main(int argc, char** argv) {
    devserver::Options options;
    std::string servicesFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") return usage(0);
        // Help is tested first because it is the one option without a value; anything else in last
        // place ends here, even an unknown name.
        if (!hasValue) return usage(2);
        const std::string v = argv[++i];
        if (a == "--port") {
            // The end pointer must reach the end of the text: "80x" parses as 80 but stops at the
            // x and is refused. Port 0 passes.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), options.port);
            if (ec != std::errc() || p != v.data() + v.size() || options.port < 0 || options.port > 65535) return usage(2);
        } else if (a == "--remote-config") {
            options.remoteConfigFile = v;
        } else if (a == "--statistics-log") {
            options.statisticsLog = v;
        } else if (a == "--ads-no-fill") {
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), options.adsNoFill);
            if (ec != std::errc() || p != v.data() + v.size() || options.adsNoFill < -1) return usage(2);
        } else if (a == "--services-file") {
            servicesFile = v;
        } else {
            return usage(2);
        }
    }
    // Signals are taken by sigwait below, not by a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the server starts, since threads inherit the mask of their creator. A signal
    // that comes during startup stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    devserver::DevServer server(options);
    devserver::addStandardHandlers(server, options);
    if (server.start() < 0) {
        std::cerr << "devserver: cannot listen on 127.0.0.1:" << options.port << '\n';
        return 1;
    }
    // Comes after start(), so a failed listen leaves an existing services file untouched.
    if (!servicesFile.empty()) {
        std::ofstream out(servicesFile, std::ios::trunc);
        out << server.servicesJson();
        if (!out) {
            std::cerr << "devserver: cannot write " << servicesFile << '\n';
            return 1;
        }
    }
    std::cout << "devserver: listening on " << server.baseUrl() << '\n';
    for (const auto& h : server.handlers()) std::cout << "  " << h->name() << ": " << server.baseUrl() << h->path() << '\n';
    // Flushed because sigwait blocks next, and piped output could otherwise sit in the buffer
    // until exit.
    std::cout << std::flush;
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
