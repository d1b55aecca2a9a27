// Web requests against real servers on 127.0.0.1: success, an HTTP error status, an unreachable
// port, a server that never answers (the timeout fires and no frame waits), a body over the size
// cap, a redirect loop, addresses that are not http(s), the typed variants, and a scene change
// while a request is in flight.

#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/World.h"
#include "services/NetFixture.h"
#include "services/WebRequestManager.h"
#include "support/LocalServer.h"
#include "support/LogCapture.h"

namespace services {
namespace {

using testsupport::LocalServer;
using testsupport::LogCapture;
using testsupport::runFramesUntil;
using testsupport::SilentServer;

// Sends requests through the game's web layer to servers running inside the test process and
// checks what the callbacks and the log receive. Callbacks write into locals of the test, and most
// tests run engine frames until the awaited result appears or a time limit passes. Where a test
// has both a server and an engine, the server is declared first or outlives the engine's scope, so
// the engine is gone before the server stops. The process-wide state involved is the current HTTP
// client with its limits, and the web library, which stays loaded once opened.
struct TextOutcome {
    bool error = false;
    std::string text;
};

// Runs one text Get to completion.
std::optional<TextOutcome> getText(engine::Engine& eng, const std::string& url, double seconds = 10) {
    // Stays empty if no callback came within the given seconds, so callers assert on the result
    // before they read the flag or the text.
    std::optional<TextOutcome> outcome;
    WebRequestManager::Instance()->Get(url, [&](bool error, const std::string& text) { outcome = TextOutcome{error, text}; });
    runFramesUntil(eng, [&] { return outcome.has_value(); }, seconds);
    return outcome;
}

// One path per outcome, shared by the tests that need only fixed answers. Tests that must see what
// the server received register their own handlers instead.
void routes(httplib::Server& s) {
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("it broke", "text/plain");
    });
    // Redirects to itself, so the client keeps following until its limit of 5 redirects stops it.
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // The first address is plain http, so a check on the requested address alone would let this
    // through. The refusal has to come while the redirect is followed, which is why its expected
    // message differs from the one for a direct file address.
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        // 20u << 20 is 20,971,520 bytes, well over the 8 MiB cap. The length is known here, so it
        // goes out in the headers before the body.
        res.set_content(std::string(20u << 20, 'x'), "application/octet-stream");
    });
    // The same 20 MiB without a length announced up front: the client can notice the excess only
    // by counting the bytes as they arrive.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        // The provider runs again and again after this handler has returned, so the count is
        // shared with it and not kept in a local.
        auto sent = std::make_shared<std::size_t>(0);
        res.set_chunked_content_provider("application/octet-stream", [sent](std::size_t, httplib::DataSink& sink) {
            // Reached after 20 blocks of 1 MiB. done() ends the chunked body properly.
            if (*sent >= (20u << 20)) {
                sink.done();
                return true;
            }
            const std::string block(1u << 20, 'y');
            *sent += block.size();
            // A failed write, as when the client has hung up at its cap, returns false and ends
            // the sending early.
            return sink.write(block.data(), block.size());
        });
    });
}

TEST(WebRequestTest, SuccessHandsTheBodyAndLogsIt) {
    LocalServer server(routes);
    engine::Engine eng;
    LogCapture log;
    auto outcome = getText(eng, server.url("/hello"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(outcome->text, "hello");
    // The log line carries the body after a fixed prefix, so a successful answer can be read from
    // the log alone.
    EXPECT_TRUE(log.contains("request success hello"));
    EXPECT_EQ(WebRequestManager::Instance()->gameObject().name(), "WebRequestManager");
}

bool webLibraryLoaded() {
    // RTLD_NOLOAD only asks whether the library is already in the process. Without it the probe
    // itself would load the library and the test below would prove nothing.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    // A successful dlopen adds a reference even with RTLD_NOLOAD; closing it leaves the count as
    // it was.
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// A start that makes no request does not pay for the web library (it brings a TLS stack and a
// dozen protocol libraries); the first request opens it.
TEST(WebRequestTest, TheWebLibraryOpensWithTheFirstRequest) {
    // (Another test run in the same process may have opened it already.)
    const bool loadedBefore = webLibraryLoaded();
    LocalServer server(routes);
    engine::Engine eng;
    eng.runFrames(3);
    // If an earlier test opened the library, its absence cannot be shown any more, and only the
    // checks after the request still count.
    if (!loadedBefore) {
        EXPECT_FALSE(webLibraryLoaded());
    }
    auto outcome = getText(eng, server.url("/hello"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, "hello");
    EXPECT_TRUE(webLibraryLoaded());
}

TEST(WebRequestTest, FailuresGiveTheErrorFlagAndTheirDescription) {
    LocalServer server(routes);
    // With false the connection is refused, as the expected message below shows, while the port
    // number is still there to build that message from.
    SilentServer nobody(false);
    struct Case {
        std::string url, expected;
    };
    // Each expected text is only a part of the message, so wording around it may vary. The two
    // redirect cases and the refused connection expect the web library's own words.
    const Case cases[] = {
        {server.url("/broken"), "HTTP/1.1 500 Internal Server Error"},
        {nobody.url("/"), "Failed to connect to 127.0.0.1 port " + std::to_string(nobody.port())},
        {server.url("/big"), "the response is larger than the limit of 8 MiB"},
        {server.url("/big-chunked"), "the response is larger than the limit of 8 MiB"},
        {server.url("/loop"), "Maximum (5) redirects followed"},
        {server.url("/to-file"), "Protocol \"file\" not supported"},
        {"file:///etc/hostname", "only http and https addresses are allowed: \"file:///etc/hostname\""},
        {"ftp://127.0.0.1/x", "only http and https addresses are allowed"},
    };
    for (const Case& c : cases) {
        // A new engine and log capture for each case, so a failure logged by the case before
        // cannot satisfy this one.
        engine::Engine eng;
        LogCapture log;
        auto outcome = getText(eng, c.url);
        ASSERT_TRUE(outcome) << c.url;
        EXPECT_TRUE(outcome->error) << c.url;
        EXPECT_NE(outcome->text.find(c.expected), std::string::npos) << c.url << ": " << outcome->text;
        // Here the whole text is compared: the log must hold exactly what the callback was given.
        EXPECT_TRUE(log.contains("request failure " + outcome->text)) << c.url;
    }
}

TEST(WebRequestTest, GetWithoutCallbackStillLogs) {
    LocalServer server(routes);
    engine::Engine eng;
    LogCapture log;
    WebRequestManager::Instance()->Get(server.url("/broken"));
    // With no callback, the log line is the only sign that the request ended, so the loop waits
    // for that.
    EXPECT_TRUE(runFramesUntil(eng, [&] { return log.contains("request failure HTTP/1.1 500"); }, 10));
}

TEST(WebRequestTest, ServerThatNeverAnswersTimesOutWhileFramesRunOn) {
    SilentServer silent;
    engine::Engine eng;
    HttpLimits limits;
    // One second in place of the default 30, so the timeout fires well inside the 5 second guard
    // of the loop below.
    limits.totalTimeoutMs = 1000;
    HttpClient::Current().setLimits(limits);
    std::optional<TextOutcome> outcome;
    WebRequestManager::Instance()->Get(silent.url("/"), [&](bool e, const std::string& t) { outcome = TextOutcome{e, t}; });
    int frames = 0;
    double slowest = 0;
    const auto started = std::chrono::steady_clock::now();
    while (!outcome && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        const auto t0 = std::chrono::steady_clock::now();
        eng.frame();
        // Only the frame itself is timed; the delay after it is left out.
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        ++frames;
        SDL_Delay(1);
    }
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->error);
    EXPECT_NE(outcome->text.find("timed out"), std::string::npos) << outcome->text;
    // More than 100 frames in about one second means under 10 ms a frame on average, the delay
    // included.
    EXPECT_GT(frames, 100);  // the game went on while the request waited
    // A frame that waited for the request would take close to the full second, ten times this
    // bound.
    EXPECT_LT(slowest, 0.1);
}

// The test above shortens the total timeout on the current client. Run after it in the same
// process, this one would also notice if that setting outlived its engine.
TEST(WebRequestTest, DefaultLimitsAreTheGamesOwn) {
    engine::Engine eng;
    const HttpLimits& l = HttpClient::Current().limits();
    EXPECT_EQ(l.connectTimeoutMs, 10'000);
    EXPECT_EQ(l.totalTimeoutMs, 30'000);
    // 8u << 20 is 8,388,608 bytes, the "8 MiB" named in the error for bodies that are too large.
    EXPECT_EQ(l.maxBodyBytes, 8u << 20);
    EXPECT_EQ(l.maxRedirects, 5);
}

TEST(WebRequestTest, RequestOutlivesItsSceneButNotItsCallback) {
    // Atomic because the handler counts on a server thread while the test reads on its own.
    std::atomic<int> received{0};
    LocalServer server([&](httplib::Server& s) {
        s.Get("/event", [&](const httplib::Request&, httplib::Response& res) {
            ++received;
            res.set_content("ok", "text/plain");
        });
    });
    engine::Engine eng;
    eng.world().registerScene("next", [](engine::World&) {});
    bool called = false;
    WebRequestManager* first = WebRequestManager::Instance();
    first->Get(server.url("/event"), [&](bool, const std::string&) { called = true; });
    eng.world().loadScene("next");
    eng.frame();
    // Waits for the client's count of open requests, since the callback is expected not to run and
    // cannot signal the end.
    EXPECT_TRUE(runFramesUntil(eng, [&] { return HttpClient::RequestsInFlight() == 0; }, 10));
    // The request still reached the server, once, although its scene was left right after it
    // started.
    EXPECT_EQ(received.load(), 1);
    EXPECT_FALSE(called);
    EXPECT_NE(WebRequestManager::Instance(), nullptr);
}

// A 2x1 picture: red, then blue, as a BMP file in memory.
std::string twoPixelBmp() {
    // RGBA32 means the bytes lie in memory as R, G, B, A whatever the byte order of the machine,
    // so the array below can be copied in directly.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::memcpy(px, pixels, sizeof pixels);
    std::string out(4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 keeps the stream open, because its position is needed next.
    SDL_SaveBMP_RW(s, rw, 0);
    // After saving, the position is the end of the BMP, so this cuts the 4096 byte buffer down to
    // the real file size.
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// Half a second of 16-bit mono silence at 8 kHz as a WAV file.
std::string halfSecondWav() {
    // 8000 samples a second at 2 bytes each for half a second gives 8000 bytes of data.
    const std::uint32_t rate = 8000, dataBytes = 8000;
    std::string w = "RIFF";
    // WAV numbers are little-endian, so the lowest byte is written first on any machine.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff); };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the data.
    u32(36 + dataBytes);
    w += "WAVEfmt ";
    // A 16 byte format chunk: PCM, one channel, the sample rate, 16,000 bytes a second, 2 bytes a
    // sample frame, 16 bits a sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(dataBytes);
    w += std::string(dataBytes, '\0');
    return w;
}

TEST(WebRequestTest, TypedVariantsDeliverTheirPayload) {
    // Filled by the handlers on the server's side and read only after all requests have ended.
    std::string posted, putBody, putType;
    LocalServer server([&](httplib::Server& s) {
        s.Get("/pic.bmp", [](const httplib::Request&, httplib::Response& res) { res.set_content(twoPixelBmp(), "image/bmp"); });
        s.Get("/tone.wav", [](const httplib::Request&, httplib::Response& res) { res.set_content(halfSecondWav(), "audio/wav"); });
        s.Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
            posted = req.get_file_value("level").content + "/" + req.get_file_value("shot").filename + "/" +
                     req.get_file_value("shot").content;
            res.set_content("posted", "text/plain");
        });
        s.Put("/upload", [&](const httplib::Request& req, httplib::Response& res) {
            putBody = req.body;
            putType = req.get_header_value("Content-Type");
            res.set_content("", "text/plain");
        });
    });
    engine::Engine eng;
    WebRequestManager* web = WebRequestManager::Instance();
    std::optional<Picture> picture;
    std::optional<float> seconds;
    std::optional<std::size_t> bytes;
    std::optional<std::string> postText, badPicture;
    std::optional<bool> uploadError;
    web->GetTexture(server.url("/pic.bmp"), [&](bool e, const std::string&, const Picture* p) {
        if (!e && p) picture = *p;
    });
    // The transfer succeeds but the body is sound, not a picture, so the error must come from
    // decoding, with a null picture.
    web->GetTexture(server.url("/tone.wav"), [&](bool e, const std::string& t, const Picture* p) {
        if (e && !p) badPicture = t;
    });
    web->GetAudioClip(server.url("/tone.wav"), [&](bool e, const std::string&, const AudioClip* c) {
        if (!e && c) seconds = c->seconds();
    });
    web->GetBytes(server.url("/tone.wav"), [&](bool e, const std::string&, const std::vector<std::uint8_t>* b) {
        if (!e && b) bytes = b->size();
    });
    web->Post(server.url("/form"), {{"level", "7", "", ""}, {"shot", "PNGDATA", "shot.png", "image/png"}},
              [&](bool e, const std::string& t) { if (!e) postText = t; });
    web->UploadByPut(server.url("/upload"), "raw bytes", [&](bool e) { uploadError = e; });
    // The six requests above run side by side; one wait covers them all.
    ASSERT_TRUE(runFramesUntil(eng, [&] { return web->running() == 0; }, 10));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 1);
    EXPECT_EQ(picture->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    ASSERT_TRUE(badPicture);
    EXPECT_NE(badPicture->find("not a picture"), std::string::npos);
    ASSERT_TRUE(seconds);
    EXPECT_FLOAT_EQ(*seconds, 0.5f);
    EXPECT_EQ(bytes, halfSecondWav().size());
    EXPECT_EQ(postText, "posted");
    EXPECT_EQ(posted, "7/shot.png/PNGDATA");
    // An empty optional does not equal false, so this also fails if the upload's callback never
    // ran.
    EXPECT_EQ(uploadError, false);
    EXPECT_EQ(putBody, "raw bytes");
    // A missing header reads as an empty string: the raw upload names no content type.
    EXPECT_EQ(putType, "");
}

TEST(WebRequestTest, FinishWaitsAtMostItsTimeThenDrops) {
    SilentServer silent;
    LocalServer server(routes);
    engine::Engine eng;
    HttpClient& client = HttpClient::Current();
    bool fastDone = false;
    client.start(HttpRequest::get(server.url("/hello")), [&](const HttpResult&) { fastDone = true; });
    client.start(HttpRequest::get(silent.url("/")), [](const HttpResult&) {});
    const auto t0 = std::chrono::steady_clock::now();
    // No frame runs in this test, so finish() itself has to deliver the quick answer. It waits out
    // its half second for the silent server and returns 1, the number of requests it dropped.
    EXPECT_EQ(client.finish(0.5), 1u);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(fastDone);
    // Slightly under the 0.5 asked for, to allow for timer slack.
    EXPECT_GE(took, 0.45);
    EXPECT_LT(took, 1.5);
    EXPECT_EQ(client.inFlight(), 0u);
}

// A certificate nobody vouches for is refused, as the game's requests always verify TLS.
TEST(WebRequestTest, SelfSignedCertificateIsRefused) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("glimmer-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // -nodes leaves the key without a passphrase, so the server can read it unattended.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                             " -out " + cert + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a certificate here";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    tls.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    // Binding comes before the thread starts, so the port is known here.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::yield();
    {
        engine::Engine eng;
        auto outcome = getText(eng, "https://127.0.0.1:" + std::to_string(port) + "/");
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->error);
        // The text must name the certificate, so that a plain connection failure cannot pass for a
        // refusal.
        EXPECT_NE(outcome->text.find("SSL certificate problem"), std::string::npos) << outcome->text;
    }
    // listen_after_bind() returns only once the server is stopped, so joining first would hang.
    tls.stop();
    serving.join();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace services
