#pragma once
// The one-shot listener the login dialog redirects to: it listens on 127.0.0.1 at a port the
// system picks, on a thread of its own, answers the first request for its path, and then takes no
// other. That answer is valid only with the expected `state`; a `code` is then the result, an
// `error` a refusal. Anything else (a wrong or missing state, neither code nor error) is a failure.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace social {

struct LoginAnswer {
    enum class Kind { Code, Refused, Invalid };
    Kind kind = Kind::Invalid;
    std::string code;    // Kind::Code
    std::string reason;  // Refused / Invalid: what came back, for the log (never a code)
};

class LoginListener {
public:
    static constexpr const char* kPath = "/login-done";

    explicit LoginListener(std::string expectedState);
    ~LoginListener();
    LoginListener(const LoginListener&) = delete;
    LoginListener& operator=(const LoginListener&) = delete;

    // Binds and starts listening; false when no port could be had.
    bool start();
    // "http://127.0.0.1:PORT/login-done".
    std::string redirectUri() const;
    // The answer once one came; the listener has then stopped taking requests.
    std::optional<LoginAnswer> answer();
    // Stops listening (also done by the destructor).
    void stop();

private:
    std::string expectedState_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::optional<LoginAnswer> answer_;
};

}  // namespace social
