#pragma once
// The kept login: the access token and its user id, in the data directory, so the next start logs
// in without the browser. The file holds them sealed (AES-256-GCM) with a key of its own in a
// second file; both are readable by their owner only (0600). A file that cannot be opened counts
// as no login.

#include <filesystem>
#include <optional>
#include <string>

namespace social {

struct KeptLogin {
    std::string accessToken;
    std::string userId;
};

class TokenStore {
public:
    static constexpr const char* kTokenFile = "social_login";
    static constexpr const char* kKeyFile = "social_login.key";

    explicit TokenStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<KeptLogin> load() const;
    bool save(const KeptLogin& login) const;
    void erase() const;

private:
    std::optional<std::string> key(bool create) const;
    std::filesystem::path folder_;
};

// Writes `bytes` to `file` through a temporary file created with owner-only permissions.
bool writeOwnerOnly(const std::filesystem::path& file, const std::string& bytes);

}  // namespace social
