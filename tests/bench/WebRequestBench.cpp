// What web requests in flight cost a frame: 20 requests to a server on 127.0.0.1 that answers
// after 2 s, against none. Target: the frame with 20 in flight within 0.1 ms of the frame with
// none (the poll only moves what is there; it never waits).
//   build/tests/glimmer_bench --benchmark_filter=RequestsInFlight

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "services/HttpClient.h"
#include "support/LocalServer.h"

namespace {

void BM_FrameWithRequestsInFlight(benchmark::State& state) {
    const auto wanted = static_cast<std::size_t>(state.range(0));
    testsupport::LocalServer server([](httplib::Server& s) {
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            res.set_content("late", "text/plain");
        });
    });
    engine::Engine eng;
    services::HttpClient& client = services::HttpClient::Current();
    const auto topUp = [&] {
        while (client.inFlight() < wanted) client.start(services::HttpRequest::get(server.url("/slow")), {});
    };
    topUp();
    for (int i = 0; i < 10; ++i) eng.frame();  // connected and waiting
    for (auto _ : state) {
        eng.frame();
        state.PauseTiming();
        topUp();  // replaces the ones answered, so `wanted` stay in flight
        state.ResumeTiming();
    }
    state.counters["in_flight"] = static_cast<double>(client.inFlight());
    client.finish(0);
}
BENCHMARK(BM_FrameWithRequestsInFlight)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
