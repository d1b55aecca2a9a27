/*
 * Makes the random values and hashes of the login and seals text with AES-256-GCM through OpenSSL.
 * The random values and the PKCE challenge both end in base64Url, so they can stand in an address
 * unescaped. A seal carries its own nonce and tag, so open needs only the key and that one string.
 * Nothing is shared between calls. Failures show in different ways: a failing random generator
 * throws, seal gives an empty string, open gives nullopt.
 */
#include "social/LoginCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>
#include <stdexcept>

namespace social {

namespace {
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

std::string randomBytes(std::size_t n) {
    std::string out(n, '\0');
    // Zeros left by a failed call must not pass as random, so this throws; seal and randomUrlSafe
    // let the exception through.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
        throw std::runtime_error("no random bytes");
    return out;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
}  // namespace

std::string base64Url(const std::string& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Written as i + 2 < size because size() - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    // One byte left gives two characters, two give three, with no padding: the byte 0xFF becomes
    // "_w", and a 32-byte digest becomes 40 + 3 = 43 characters.
    if (bytes.size() - i == 1) {
        const unsigned v = at(i) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (bytes.size() - i == 2) {
        const unsigned v = at(i) << 16 | at(i + 1) << 8;
        for (int s = 18; s >= 6; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    return out;
}

std::string randomUrlSafe(std::size_t bytes) { return base64Url(randomBytes(bytes)); }

std::string sha256(const std::string& data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return std::string(reinterpret_cast<char*>(digest), sizeof digest);
}

std::string pkceChallenge(const std::string& verifier) { return base64Url(sha256(verifier)); }

std::string seal(const std::string& key, const std::string& plain) {
    if (key.size() != 32) return {};
    // A fresh nonce for each seal: GCM loses its protection when a nonce is used twice with the
    // same key.
    const std::string nonce = randomBytes(kNonceBytes);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string cipher(plain.size() + 16, '\0');
    int len = 0, total = 0;
    auto* k = reinterpret_cast<const unsigned char*>(key.data());
    auto* iv = reinterpret_cast<const unsigned char*>(nonce.data());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, iv) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &len,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1)
        return {};
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()) + total, &len) != 1) return {};
    total += len;
    cipher.resize(static_cast<std::size_t>(total));
    std::string tag(kTagBytes, '\0');
    // The tag exists only after the final step. Even empty text gives a 28-byte seal, so an empty
    // result can only mean failure.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1) return {};
    return nonce + cipher + tag;
}

std::optional<std::string> open(const std::string& key, const std::string& sealed) {
    // The length check also keeps the subtractions below from wrapping. A 40-byte seal splits into
    // 12 bytes of nonce, 12 of cipher text and 16 of tag.
    if (key.size() != 32 || sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
    const std::string nonce = sealed.substr(0, kNonceBytes);
    const std::string cipher = sealed.substr(kNonceBytes, sealed.size() - kNonceBytes - kTagBytes);
    std::string tag = sealed.substr(sealed.size() - kTagBytes);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string plain(cipher.size() + 16, '\0');
    int len = 0, total = 0;
    auto* k = reinterpret_cast<const unsigned char*>(key.data());
    auto* iv = reinterpret_cast<const unsigned char*>(nonce.data());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, iv) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) != 1)
        return std::nullopt;
    total = len;
    // The tag must be set before the final step, which compares it. Until that succeeds the
    // decrypted bytes are unverified, so they are not returned earlier.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1)
        return std::nullopt;
    total += len;
    plain.resize(static_cast<std::size_t>(total));
    return plain;
}

std::string maskSecret(const std::string& secret) {
    if (secret.empty()) return "(none)";
    return "(hidden, " + std::to_string(secret.size()) + " chars)";
}

}  // namespace social
