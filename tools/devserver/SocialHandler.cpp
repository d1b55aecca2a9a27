// The social endpoint, Graph-compatible, under /social:
//   GET  /dialog/oauth            the login dialog (one button; or it answers by itself, see
//                                 Options::socialDialog), redirecting to the game's listener
//   GET  /dialog/oauth/approve    the dialog's button
//   POST /oauth/access_token      a code (once) and its PKCE verifier for an access token
//   GET  /me?fields=id,first_name the logged-in user
//   GET  /ID/picture?...          where the user's picture is ({"data": {"url": ...}})
//   GET  /pictures/ID.bmp         the picture itself, 128 x 128
//   GET  /me/friends?fields=...   the user's friends with their names and pictures
//   POST /me/feed                 a post on the user's feed
//   POST /glimmer/levels          the level the user has reached (level=N)
//   GET  /glimmer/levels/friends  the friends' reached levels
// Everyone who logs in is the same player, Ada, with two friends who have reached levels 2 and
// 3 and one who has not played. Requests after the dialog need "Authorization: Bearer TOKEN".
// The log names users by a fingerprint and never holds a code or a token.

#include <httplib.h>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>

#include "DevServer.h"

namespace devserver {

namespace {

struct User {
    std::string id;
    std::string firstName;
    std::uint8_t r, g, b;  // the picture's colour
};

const std::vector<User> kUsers = {
    {"1001", "Ada", 236, 120, 70}, {"1002", "Bea", 80, 160, 230}, {"1003", "Cy", 110, 200, 90}, {"1004", "Dot", 200, 90, 200}};
const std::string kPlayer = "1001";
// Each id here must have an entry in kUsers, because /me/friends reads the found user's name
// without a null check.
const std::vector<std::string> kFriends = {"1002", "1003", "1004"};

// The pointer leads into kUsers, which is constant, so it stays valid after the request; null
// means an unknown id.
const User* findUser(const std::string& id) {
    for (const User& u : kUsers)
        if (u.id == id) return &u;
    return nullptr;
}

// Base64 with the URL alphabet and no padding. Bytes enter acc from the right and leave six bits
// at a time; older bits may fall off the top, as only the low bits are read. The single byte 0xff
// gives index 63, '_', and its last two bits, shifted up to 48, give 'w'.
std::string base64Url(const unsigned char* bytes, std::size_t n) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        acc = acc << 8 | bytes[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(acc >> bits) & 63];
        }
    }
    // Two or four bits can be left over; they are moved to the top of a last six-bit group and
    // filled up with zeros.
    if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
    return out;
}

// 24 bytes are a multiple of three, so the text is exactly 32 characters, all of which can stand
// in a URL unescaped.
std::string randomToken() {
    unsigned char bytes[24];
    RAND_bytes(bytes, sizeof bytes);
    return base64Url(bytes, sizeof bytes);
}

// The S256 transform of PKCE: the SHA-256 digest in unpadded base64url, 43 characters for 32
// bytes. exchange() compares it as text with the client's challenge, so alphabet and missing
// padding must stay as they are.
std::string s256(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64Url(digest, sizeof digest);
}

// Keeps the unreserved URL characters and writes every other byte as %XX, so a space becomes %20.
// The loop variable is unsigned because isalnum is undefined for negative values and the format
// would print a sign-extended number.
std::string percentEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Single quotes are escaped too, because dialog() places the values in attributes delimited by
// single quotes.
std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#39;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// maskDeviceId only masks a pair named mid, so the id is wrapped as one and the four characters
// "mid=" are cut off again; what remains is '#' and eight hex digits.
std::string fingerprint(const std::string& id) { return maskDeviceId("mid=" + id).substr(4); }

// A 128 x 128 24-bit BMP: a face of the user's colour on a light ground.
std::string pictureOf(const User& u) {
    constexpr int n = 128;
    // A BMP row must fill a multiple of four bytes. 128 * 3 = 384 already does, so no padding is
    // written; another width could need some. The whole file is 54 + 384 * 128 = 49206 bytes.
    const std::uint32_t rowBytes = n * 3, size = 54 + rowBytes * n;
    std::string bmp(size, '\0');
    // BMP numbers are little-endian, so the lowest byte goes first, whatever the host's own byte
    // order.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i) & 0xff);
    };
    // A 14-byte file header and a 40-byte info header put the pixels at offset 54. Bytes 26 and 28
    // are the low bytes of the 16-bit plane count and bit depth. Fields not written stay zero from
    // the string's construction, which for the compression field means uncompressed.
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, n);
    put32(22, n);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, rowBytes * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The positive height in the header makes row 0 the bottom one, so y grows upwards:
            // the head is centred 56 rows above the lower edge, the eyes 6 rows higher, and the
            // body fills the rows below 40.
            const int dx = x - 64, dy = y - 56, d2 = dx * dx + dy * dy;
            const bool head = d2 < 30 * 30;
            const bool body = y < 40 && (x - 64) * (x - 64) + (y + 10) * (y + 10) < 52 * 52;
            const bool eye = (dx + 11) * (dx + 11) + (dy - 6) * (dy - 6) < 25 || (dx - 11) * (dx - 11) + (dy - 6) * (dy - 6) < 25;
            std::uint8_t r = 245, g = 240, b = 230;
            if (head || body) r = u.r, g = u.g, b = u.b;
            if (head && eye) r = g = b = 40;
            const std::size_t at = 54 + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 3;
            // BMP stores a pixel as blue, green, red.
            bmp[at] = static_cast<char>(b);
            bmp[at + 1] = static_cast<char>(g);
            bmp[at + 2] = static_cast<char>(r);
        }
    return bmp;
}

void jsonAnswer(httplib::Response& res, const nlohmann::json& j, int status = 200) {
    res.status = status;
    res.set_content(j.dump(), "application/json");
}

// Wraps the message in the error object of the Graph API, so a client can parse refusals the same
// way as that service's.
void graphError(httplib::Response& res, int status, const std::string& message) {
    jsonAnswer(res, {{"error", {{"message", message}, {"type", "OAuthException"}}}}, status);
}

// A login passes through three steps that share the maps below: answer() stores a Grant under a
// fresh code, exchange() trades that code for a token, and caller() turns the token into a user
// for the other routes. Everything is held in memory, so a restart forgets logins, posts and
// reported levels. httplib may run requests on several threads, hence the locks.
class SocialHandler : public Handler {
public:
    SocialHandler(std::string dialog, std::filesystem::path log) : dialog_(std::move(dialog)), log_(std::move(log)) {
        // 1004 gets no entry, so the friends' levels answer leaves that user out instead of
        // reporting a level of zero.
        levels_["1002"] = 2;
        levels_["1003"] = 3;
    }

    std::string name() const override { return "social"; }
    std::string path() const override { return "/social"; }
    std::string servicesKey() const override { return "social"; }

    void mount(httplib::Server& server) override {
        const std::string p = path();
        server.Get(p + "/dialog/oauth", [this](const httplib::Request& req, httplib::Response& res) { dialog(req, res); });
        // The button counts as consent: "auto" is neither of the special outcomes in answer(), so
        // it issues a code.
        server.Get(p + "/dialog/oauth/approve",
                   [this](const httplib::Request& req, httplib::Response& res) { answer(req, res, "auto"); });
        server.Post(p + "/oauth/access_token",
                    [this](const httplib::Request& req, httplib::Response& res) { exchange(req, res); });
        server.Get(p + "/me", [this](const httplib::Request& req, httplib::Response& res) {
            const User* u = caller(req, res);
            if (!u) return;
            nlohmann::json j = {{"id", u->id}};
            // The id is always sent; the name only when the fields list mentions it.
            if (req.get_param_value("fields").find("first_name") != std::string::npos) j["first_name"] = u->firstName;
            jsonAnswer(res, j);
        });
        server.Get(p + R"(/(\w+)/picture)", [this](const httplib::Request& req, httplib::Response& res) {
            if (!caller(req, res)) return;
            // "me" matches the same pattern as an id and stands for the logged-in player.
            const std::string id = req.matches[1] == "me" ? kPlayer : std::string(req.matches[1]);
            if (!findUser(id)) return graphError(res, 404, "no such user");
            jsonAnswer(res, {{"data", {{"url", pictureUrl(req, id)}, {"width", 128}, {"height", 128}}}});
        });
        server.Get(p + R"(/pictures/(\w+)\.bmp)", [](const httplib::Request& req, httplib::Response& res) {
            const User* u = findUser(req.matches[1]);
            if (!u) {
                res.status = 404;
                return;
            }
            res.set_content(pictureOf(*u), "image/bmp");
        });
        server.Get(p + "/me/friends", [this](const httplib::Request& req, httplib::Response& res) {
            if (!caller(req, res)) return;
            nlohmann::json data = nlohmann::json::array();
            for (const std::string& id : kFriends)
                data.push_back({{"id", id},
                                {"first_name", findUser(id)->firstName},
                                {"picture", {{"data", {{"url", pictureUrl(req, id)}}}}}});
            jsonAnswer(res, {{"data", data}});
        });
        server.Post(p + "/me/feed", [this](const httplib::Request& req, httplib::Response& res) {
            const User* u = caller(req, res);
            if (!u) return;
            int n = 0;
            {
                // The new count is copied under the lock, so two posts at once still get different
                // ids, such as 1001_1 and 1001_2.
                std::lock_guard lock(mutex_);
                n = ++posts_;
            }
            record("feed post by " + fingerprint(u->id) + ": link=" + req.get_param_value("link") +
                   " name=" + req.get_param_value("name"));
            jsonAnswer(res, {{"id", u->id + "_" + std::to_string(n)}});
        });
        server.Post(p + "/glimmer/levels", [this](const httplib::Request& req, httplib::Response& res) {
            const User* u = caller(req, res);
            if (!u) return;
            const std::string level = req.get_param_value("level");
            int value = 0;
            // stoi throws on empty or non-numeric text and on a number too large for an int; each
            // becomes a 400 and leaves the stored level alone.
            try {
                value = std::stoi(level);
            } catch (...) {
                return graphError(res, 400, "level must be a number");
            }
            {
                std::lock_guard lock(mutex_);
                levels_[u->id] = value;
            }
            record("reached level " + std::to_string(value) + " by " + fingerprint(u->id));
            jsonAnswer(res, {{"success", true}});
        });
        server.Get(p + "/glimmer/levels/friends", [this](const httplib::Request& req, httplib::Response& res) {
            if (!caller(req, res)) return;
            nlohmann::json data = nlohmann::json::array();
            // Held for the whole loop, because a POST on another thread may be changing the map.
            std::lock_guard lock(mutex_);
            for (const std::string& id : kFriends)
                if (auto it = levels_.find(id); it != levels_.end()) data.push_back({{"id", id}, {"level", it->second}});
            jsonAnswer(res, {{"data", data}});
        });
    }

private:
    // What the dialog request promised, kept until the code is exchanged so that both can be
    // compared.
    struct Grant {
        std::string redirectUri;
        std::string challenge;
    };

    // Built from the Host header, so the address carries the host and port the client itself used,
    // even when the port was picked by the system. The /social prefix is written out here and in
    // the dialog's form, so both must follow a change of path().
    static std::string pictureUrl(const httplib::Request& req, const std::string& id) {
        return "http://" + req.get_header_value("Host") + "/social/pictures/" + id + ".bmp";
    }

    // Checks what the game sent the dialog; an answer of 400 when it is wrong.
    bool validDialogRequest(const httplib::Request& req, httplib::Response& res) {
        const std::string redirect = req.get_param_value("redirect_uri");
        // The redirect must go to a listener on this machine, and the client must send a state and
        // an S256 challenge, since the later steps rely on them.
        if (req.get_param_value("client_id").empty() || !redirect.starts_with("http://127.0.0.1:") ||
            req.get_param_value("state").empty() || req.get_param_value("code_challenge").empty() ||
            req.get_param_value("code_challenge_method") != "S256") {
            res.status = 400;
            res.set_content("bad login request", "text/plain");
            record("login dialog: a bad request was refused");
            return false;
        }
        return true;
    }

    void dialog(const httplib::Request& req, httplib::Response& res) {
        if (!validDialogRequest(req, res)) return;
        // Every setting but "page" skips the button and becomes the outcome in answer(), which
        // lets a login run without a person.
        if (dialog_ != "page") return answer(req, res, dialog_);
        // One button: it sends the same parameters on to /approve.
        std::string fields;
        // answer() validates the request again and reads the redirect, state and challenge from
        // it, so the form has to carry them all.
        for (const char* key : {"client_id", "redirect_uri", "state", "code_challenge", "code_challenge_method", "scope"})
            fields += std::string("<input type=hidden name='") + key + "' value='" +
                      htmlEscape(req.get_param_value(key)) + "'>";
        res.set_content("<!doctype html><meta charset=utf-8><title>Log in</title>"
                        "<body style='font-family:sans-serif;text-align:center;margin-top:4em'>"
                        "<h1>Glimmer Pop would like to know your name and friends</h1>"
                        "<form action='/social/dialog/oauth/approve'>" + fields +
                            "<button style='font-size:2em'>Log in as Ada</button></form></body>",
                        "text/html");
    }

    // Sends the browser back to the game's listener. "refuse" returns an error and no code,
    // "wrong-state" a usable code with a spoiled state, and any other value a normal login. It
    // checks the request itself because the approve route calls it directly.
    void answer(const httplib::Request& req, httplib::Response& res, const std::string& how) {
        if (!validDialogRequest(req, res)) return;
        const std::string redirect = req.get_param_value("redirect_uri");
        const std::string state = req.get_param_value("state");
        std::string target;
        if (how == "refuse") {
            target = redirect + "?error=access_denied&state=" + percentEncode(state);
        } else {
            // The code consists of letters, digits, '-' and '_', so it goes into the redirect
            // unescaped, unlike the state, which is the client's own text.
            const std::string code = "GPCODE" + randomToken();
            {
                std::lock_guard lock(mutex_);
                grants_[code] = Grant{redirect, req.get_param_value("code_challenge")};
            }
            // A state of abc comes back as abcx, so a client that compares states has a mismatch
            // to detect.
            const std::string sentState = how == "wrong-state" ? state + "x" : state;
            target = redirect + "?code=" + code + "&state=" + percentEncode(sentState);
        }
        record("login dialog answered: " + how);
        res.set_redirect(target);
    }

    void exchange(const httplib::Request& req, httplib::Response& res) {
        std::optional<Grant> grant;
        {
            std::lock_guard lock(mutex_);
            auto it = grants_.find(req.get_param_value("code"));
            if (it != grants_.end()) {
                // Copied before the erase, which destroys the map's element. The code is used up
                // here even if the checks below refuse the exchange.
                grant = it->second;
                grants_.erase(it);  // a code is good once
            }
        }
        // The missing grant is tested first, since the other two conditions read it. The redirect
        // address must equal the dialog's, and the verifier must hash to the challenge sent there,
        // which ties the exchange to the client that began the login.
        if (!grant || grant->redirectUri != req.get_param_value("redirect_uri") ||
            s256(req.get_param_value("code_verifier")) != grant->challenge) {
            record("token exchange refused");
            return graphError(res, 400, "invalid code or verifier");
        }
        const std::string token = "GPDEV" + randomToken();
        {
            std::lock_guard lock(mutex_);
            tokens_[token] = kPlayer;
        }
        record("token issued to " + fingerprint(kPlayer));
        // The lifetime is in seconds: 5184000 is 60 days.
        jsonAnswer(res, {{"access_token", token}, {"token_type", "bearer"}, {"expires_in", 5184000}});
    }

    // The user of the request's token, or null with a 401 answer.
    const User* caller(const httplib::Request& req, httplib::Response& res) {
        const std::string auth = req.get_header_value("Authorization");
        std::string id;
        // The prefix is seven characters with its space, which is why the token starts at 7.
        if (auth.starts_with("Bearer ")) {
            std::lock_guard lock(mutex_);
            auto it = tokens_.find(auth.substr(7));
            if (it != tokens_.end()) id = it->second;
        }
        // A missing header, another scheme and an unknown token all leave the id empty and get the
        // same 401. Handlers must return at once on null, as the answer is already set.
        if (id.empty()) {
            graphError(res, 401, "a valid access token is required");
            return nullptr;
        }
        return findUser(id);
    }

    // The lock keeps lines from concurrent requests whole. The file is opened for each line and
    // closed again, so every line is written out by the time the call returns.
    void record(const std::string& line) {
        std::lock_guard lock(logMutex_);
        if (log_.empty()) {
            std::cout << "social " << line << std::endl;
            return;
        }
        std::ofstream out(log_, std::ios::app);
        out << line << '\n';
    }

    std::string dialog_;
    std::filesystem::path log_;
    // mutex_ guards the maps and the post count, logMutex_ the log. record() is called only after
    // mutex_ is released, so the two are not held together and slow log output does not block
    // other requests' lookups.
    std::mutex mutex_, logMutex_;
    // Keyed by the code; an entry lives from the dialog's answer to the first exchange that names
    // it.
    std::map<std::string, Grant> grants_;
    // From access token to user id; a new login adds a token and leaves earlier ones working.
    std::map<std::string, std::string> tokens_;
    // From user id to the last level reported, which may be lower than the one before.
    std::map<std::string, int> levels_;
    int posts_ = 0;
};

}  // namespace

std::unique_ptr<Handler> makeSocialHandler(const Options& options) {
    return std::make_unique<SocialHandler>(options.socialDialog, options.socialLog);
}

}  // namespace devserver
