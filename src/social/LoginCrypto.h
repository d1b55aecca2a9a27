#pragma once
// The small pieces of cryptography the desktop login needs: random values for `state` and the
// PKCE verifier, the S256 challenge, and the sealing of the kept access token.

#include <cstddef>
#include <optional>
#include <string>

namespace social {

// `bytes` random bytes from the system's generator, as base64url without padding.
std::string randomUrlSafe(std::size_t bytes);
std::string base64Url(const std::string& bytes);
std::string sha256(const std::string& data);
// The PKCE S256 challenge of a verifier: base64url(SHA-256(verifier)).
std::string pkceChallenge(const std::string& verifier);

// AES-256-GCM with a 32-byte key: nonce, cipher text and tag in one string; open gives nothing
// back for a wrong key or a changed seal.
std::string seal(const std::string& key, const std::string& plain);
std::optional<std::string> open(const std::string& key, const std::string& sealed);

// "(hidden, 40 chars)": what a log may say of a secret.
std::string maskSecret(const std::string& secret);

}  // namespace social
