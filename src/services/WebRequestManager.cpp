/*
 * Runs web requests as coroutines of a scene component and turns the answers into text, bytes,
 * pictures or sound. Each public operation builds an HttpRequest plus a finishing function and
 * gives both to startRequest. _Request starts the transfer, waits for the result and then runs the
 * finishing function, which decodes where needed, logs and calls the caller's callback. The
 * decoders at the end are free functions and need no instance.
 */
#include "services/WebRequestManager.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace services {

namespace {

// Bodies can be large; the log keeps their beginning.
std::string forLog(const std::string& text) {
    constexpr std::size_t kMax = 300;
    // A body of 1000 bytes is logged as its first 300 bytes followed by "... (1000 bytes)".
    return text.size() <= kMax ? text : text.substr(0, kMax) + "... (" + std::to_string(text.size()) + " bytes)";
}

// successText is ignored when the result is an error, so callers may pass an empty text in that
// case.
void logOutcome(const HttpResult& r, const std::string& successText) {
    if (r.error)
        engine::Log::info("request failure " + r.errorText);
    else
        engine::Log::info("request success " + forLog(successText));
}

HttpRequest makeRequest(std::string method, std::string url) {
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    return r;
}

std::string bytesText(std::size_t n) { return std::to_string(n) + " bytes"; }

}  // namespace

float AudioClip::seconds() const {
    // The bytes of one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4. At 44100
    // Hz, 176400 bytes are then 44100 frames, or one second. A clip with no format yet gives 0
    // instead of a division by zero.
    const int frameBytes = channels * bitsPerSample / 8;
    return frequency > 0 && frameBytes > 0
               ? static_cast<float>(samples.size() / static_cast<std::size_t>(frameBytes)) / static_cast<float>(frequency)
               : 0.0f;
}

WebRequestManager* WebRequestManager::Instance() {
    if (WebRequestManager* w = engine::registered<WebRequestManager>(); w && !w->isDestroyed()) return w;
    WebRequestManager* created = engine::world().createObject(kObjectName)->addComponent<WebRequestManager>();
    engine::engine().registry().set<WebRequestManager>(created);
    return created;
}

void WebRequestManager::onDestroy() { gameObject().world().engine().registry().clear<WebRequestManager>(this); }

engine::Task WebRequestManager::_Request(HttpRequest request, Finish finish) {
    // Shared between this sequence and the client's callback. If the scene goes first, the
    // sequence ends but the callback can still write its result, because its own copy of the
    // pointer keeps the slot alive.
    auto outcome = std::make_shared<std::optional<HttpResult>>();
    HttpClient::Current().start(std::move(request), [outcome](const HttpResult& r) { *outcome = r; });
    auto completed = [outcome] { return outcome->has_value(); };
    co_await engine::until(completed);
    // Counted down before finish runs, so a callback that asks running() no longer sees its own
    // request, and one that starts another request adds to a correct count.
    --running_;
    if (finish) finish(**outcome);
}

void WebRequestManager::startRequest(HttpRequest request, Finish finish) {
    // Raised before the coroutine starts, since _Request lowers it when the result is in.
    ++running_;
    startCoroutine(_Request(std::move(request), std::move(finish)));
}

void WebRequestManager::Get(std::string url, TextCallback callback) {
    startRequest(makeRequest("GET", std::move(url)), [callback](const HttpResult& r) {
        const std::string& text = r.error ? r.errorText : r.body;
        logOutcome(r, text);
        if (callback) callback(r.error, text);
    });
}

void WebRequestManager::GetBytes(std::string url, BytesCallback callback) {
    startRequest(makeRequest("GET", std::move(url)), [callback](const HttpResult& r) {
        // Logs the size and not the content, as the body may be binary.
        logOutcome(r, bytesText(r.body.size()));
        if (!callback) return;
        if (r.error) return callback(true, r.errorText, nullptr);
        // The bytes live for the length of the callback. A caller that wants to keep them must
        // copy them. An empty body still gives a non-null pointer, to an empty vector.
        const std::vector<std::uint8_t> bytes(r.body.begin(), r.body.end());
        callback(false, "", &bytes);
    });
}

void WebRequestManager::GetTexture(std::string url, PictureCallback callback) {
    startRequest(makeRequest("GET", std::move(url)), [callback](const HttpResult& r) {
        std::string error = r.errorText;
        // A failed request skips the decoder and keeps the HTTP error text. A decoder failure
        // replaces the text with its own reason.
        std::unique_ptr<Picture> picture = r.error ? nullptr : decodePicture(r.body, error);
        // The log works on a copy, because a transfer that succeeded with a body that is no
        // picture must be reported as a failure.
        HttpResult seen = r;
        seen.error = !picture;
        seen.errorText = error;
        logOutcome(seen, picture ? std::to_string(picture->width) + "x" + std::to_string(picture->height) + " picture" : "");
        // The picture is owned here and freed when this function returns, so the callback must
        // copy what it wants to keep.
        if (callback) callback(!picture, picture ? "" : error, picture.get());
    });
}

void WebRequestManager::GetAudioClip(std::string url, AudioCallback callback, AudioType /*audioType*/) {
    startRequest(makeRequest("GET", std::move(url)), [callback](const HttpResult& r) {
        std::string error = r.errorText;
        // Follows GetTexture: bytes that do not decode as WAV become an error, and the clip lives
        // only until the callback returns.
        std::unique_ptr<AudioClip> clip = r.error ? nullptr : decodeWav(r.body, error);
        HttpResult seen = r;
        seen.error = !clip;
        seen.errorText = error;
        logOutcome(seen, clip ? std::to_string(clip->seconds()) + " s of audio" : "");
        if (callback) callback(!clip, clip ? "" : error, clip.get());
    });
}

void WebRequestManager::Post(std::string serverURL, std::vector<FormField> lstformData, TextCallback callback) {
    HttpRequest request = makeRequest("POST", std::move(serverURL));
    request.form = std::move(lstformData);
    startRequest(std::move(request), [callback](const HttpResult& r) {
        const std::string& text = r.error ? r.errorText : r.body;
        logOutcome(r, text);
        if (callback) callback(r.error, text);
    });
}

void WebRequestManager::UploadByPut(std::string url, std::string contentBytes, UploadCallback callback) {
    HttpRequest request = makeRequest("PUT", std::move(url));
    request.body = std::move(contentBytes);
    startRequest(std::move(request), [callback](const HttpResult& r) {
        logOutcome(r, r.body);
        if (callback) callback(r.error);
    });
}

std::unique_ptr<Picture> decodePicture(const std::string& bytes, std::string& error) {
    // The stream reads the string's own memory without copying it, so bytes must stay unchanged
    // until decoding is done. SDL returns null for an empty input, which ends in the error below.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, whether or not loading succeeds.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        error = std::string("not a picture: ") + IMG_GetError();
        return nullptr;
    }
    // Puts each pixel format into one layout, with the bytes in the order R, G, B, A on any
    // processor. The loaded surface is no longer needed after this, so it is freed before the
    // result is checked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return nullptr;
    }
    auto picture = std::make_unique<Picture>();
    picture->width = rgba->w;
    picture->height = rgba->h;
    picture->rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because the surface may pad them: pitch is the distance
        // between row starts, while the picture's rows are packed at width * 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, picture->rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return picture;
}

std::unique_ptr<AudioClip> decodeWav(const std::string& bytes, std::string& error) {
    // SDL's own WAV reader (the one the mixer uses for WAV files); it needs no open audio device.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) {
        error = std::string("not WAV audio: ") + SDL_GetError();
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->frequency = format.freq;
    clip->channels = format.channels;
    clip->bitsPerSample = SDL_AUDIO_BITSIZE(format.format);
    // SDL owns the buffer, so the samples are copied out before SDL_FreeWAV releases it.
    clip->samples.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return clip;
}

}  // namespace services
