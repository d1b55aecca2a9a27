/*
 * Keeps one login between runs as JSON sealed under a random 32-byte key. Saving gets or creates
 * the key, seals the text and replaces the token file; loading goes the other way and gives no
 * login at the first step that fails. Both files pass through one writer, which fills a temporary
 * file and renames it over the old one, so a failed write leaves the previous content in place.
 */
#include "social/TokenStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "social/LoginCrypto.h"

namespace social {

namespace fs = std::filesystem;

namespace {
std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

bool writeOwnerOnly(const fs::path& file, const std::string& bytes) {
    const fs::path temp = file.string() + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // The mode given to open counts only for a file it creates, so a leftover temporary file needs
    // its mode set here.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t done = 0;
    // write may take fewer bytes than asked; the loop goes on from where it stopped.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename gives it the final name. The calls stand left of && so
    // that they run, and the descriptor is closed, even after a failure.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(temp, file, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<std::string> TokenStore::key(bool create) const {
    const fs::path file = folder_ / kKeyFile;
    // A key of another length counts as missing. Creating a new one makes a token file sealed
    // under the old key unreadable.
    if (auto k = readAll(file); k && k->size() == 32) return k;
    if (!create) return std::nullopt;
    std::string fresh;
    while (fresh.size() < 32) fresh += sha256(randomUrlSafe(48));
    fresh.resize(32);
    if (!writeOwnerOnly(file, fresh)) return std::nullopt;
    return fresh;
}

std::optional<KeptLogin> TokenStore::load() const {
    const auto k = key(false);
    const auto sealed = readAll(folder_ / kTokenFile);
    if (!k || !sealed) return std::nullopt;
    const auto plain = open(*k, *sealed);
    if (!plain) return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value, which is_object then refuses.
    const nlohmann::json j = nlohmann::json::parse(*plain, nullptr, false);
    if (!j.is_object() || !j.contains("access_token") || !j["access_token"].is_string()) return std::nullopt;
    KeptLogin login;
    login.accessToken = j["access_token"].get<std::string>();
    // Only the token is required; a missing user id reads as empty.
    login.userId = j.value("user_id", std::string());
    if (login.accessToken.empty()) return std::nullopt;
    return login;
}

bool TokenStore::save(const KeptLogin& login) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const auto k = key(true);
    if (!k) return false;
    const nlohmann::json j = {{"access_token", login.accessToken}, {"user_id", login.userId}};
    const std::string sealed = seal(*k, j.dump());
    return !sealed.empty() && writeOwnerOnly(folder_ / kTokenFile, sealed);
}

// The key file stays, so the next save uses it again.
void TokenStore::erase() const {
    std::error_code ec;
    fs::remove(folder_ / kTokenFile, ec);
}

}  // namespace social
