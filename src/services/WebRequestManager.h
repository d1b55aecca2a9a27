#pragma once
// Web requests as timed sequences of a scene component: each operation starts a sequence that
// hands the request to the game's HTTP client, waits (without blocking a frame) until it completes,
// logs the outcome and calls the callback. The statistics beacon uses the text Get; the typed
// variants are for the layers above (pictures, sounds, uploads).
//
// Instance() lives on a scene object "WebRequestManager", made on first use in each scene. When
// the scene goes, its sequences end and their callbacks are not called; the requests themselves
// still run to their end in the HTTP client.
//
// Outcome: an error flag (a network error or an HTTP error status), a text (the error description
// on error, e.g. "HTTP/1.1 500 Internal Server Error"; the body on success for Get) and, for the
// typed variants, a payload (none on error).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "services/HttpClient.h"

namespace services {

// A picture decoded from a downloaded file (PNG, JPEG, ...): RGBA, 4 bytes a pixel, rows top down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// WAV audio decoded from a downloaded file: interleaved PCM samples as the file holds them.
struct AudioClip {
    int frequency = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<std::uint8_t> samples;
    float seconds() const;
};

enum class AudioType { WAV };

class WebRequestManager : public engine::Component {
public:
    using TextCallback = std::function<void(bool error, const std::string& text)>;
    using BytesCallback = std::function<void(bool error, const std::string& text, const std::vector<std::uint8_t>*)>;
    using PictureCallback = std::function<void(bool error, const std::string& text, const Picture*)>;
    using AudioCallback = std::function<void(bool error, const std::string& text, const AudioClip*)>;
    using UploadCallback = std::function<void(bool error)>;

    static constexpr const char* kObjectName = "WebRequestManager";

    // The scene's instance, created when there is none (or the last one went with its scene).
    static WebRequestManager* Instance();

    void Get(std::string url, TextCallback callback = {});
    void GetBytes(std::string url, BytesCallback callback);
    void GetTexture(std::string url, PictureCallback callback);
    void GetAudioClip(std::string url, AudioCallback callback, AudioType audioType = AudioType::WAV);
    // A multipart form POST; the text as for Get.
    void Post(std::string serverURL, std::vector<FormField> lstformData, TextCallback callback = {});
    // Raw bytes PUT with an empty content type; only the error flag comes back.
    void UploadByPut(std::string url, std::string contentBytes, UploadCallback callback = {});

    // Sequences of this instance still waiting for their request.
    int running() const { return running_; }

protected:
    void onDestroy() override;

private:
    using Finish = std::function<void(const HttpResult&)>;
    engine::Task _Request(HttpRequest request, Finish finish);
    void startRequest(HttpRequest request, Finish finish);

    int running_ = 0;
};

// Decoders behind the typed variants; null and the reason when the bytes are not a picture / WAV.
std::unique_ptr<Picture> decodePicture(const std::string& bytes, std::string& error);
std::unique_ptr<AudioClip> decodeWav(const std::string& bytes, std::string& error);

}  // namespace services
