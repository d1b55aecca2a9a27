/*
 * Drives the social login and what follows from it: the player's id, name and picture, the friends
 * with their levels, and sharing. awake builds the SDK and the friends backend, onEnable
 * initialises the SDK, and update polls it each frame. A login, or a session found at start, leads
 * to LoggedSuccefull, which switches the user, asks for the profile and loads the friends. Player
 * data sits in the engine's registry, not in the component, so the static accessors work without
 * an instance. Pictures are kept in RuntimePictures and passed around by name.
 */
#include "social/FacebookManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RuntimePictures.h"
#include "engine/World.h"
#include "flow/MenuManager.h"
#include "player/LevelEditorBase.h"
#include "services/GameConfig.h"
#include "services/HttpClient.h"
#include "services/StatisticsManager.h"
#include "services/ToastUtil.h"
#include "services/WebRequestManager.h"
#include "social/FriendsLevelsBackend.h"
#include "social/GraphSocialSdk.h"
#include "social/LoginCrypto.h"
#include "social/NetworkManager.h"

namespace social {

namespace {
// The same size that GetPicture and GetFriendsPicture ask the server for, so an answer of that
// size is used whole.
constexpr int kPictureSize = 128;

void toast(const char* text) { services::ToastUtil::Instance().showToast(text); }

// The scheme and host of an address: what the log may say of a picture's address, which can
// carry a person's id.
std::string hostOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return "(address)";
    const auto path = url.find('/', scheme + 3);
    return url.substr(0, path) + "/…";
}

// The 128 x 128 pixels at the lower-left corner of a picture (all of it when it is smaller).
std::vector<std::uint8_t> lowerLeftSquare(const services::Picture& p, int& w, int& h) {
    w = std::min(kPictureSize, p.width);
    h = std::min(kPictureSize, p.height);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int row = 0; row < h; ++row) {
        // Picture rows run top down, so the lower edge is the last h rows. For a picture 200 wide
        // and 300 high the copy starts at row 300 - 128 = 172 and takes the first 128 pixels of
        // each row.
        const std::size_t from = (static_cast<std::size_t>(p.height - h + row) * static_cast<std::size_t>(p.width)) * 4;
        std::copy_n(p.rgba.begin() + static_cast<std::ptrdiff_t>(from), w * 4,
                    out.begin() + static_cast<std::ptrdiff_t>(row) * w * 4);
    }
    return out;
}

// The map shows pictures in round frames: the pixels outside the inscribed circle go clear.
void roundCorners(std::vector<std::uint8_t>& rgba, int w, int h) {
    // The centre and radius are in pixel units. The smaller half-side is the radius, so the circle
    // fits a picture that is not square.
    const float cx = 0.5f * static_cast<float>(w), cy = 0.5f * static_cast<float>(h), r = std::min(cx, cy);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            // Measured from the pixel's middle, this is how far it lies inside the circle, cut to
            // 0..1, which gives a soft edge one pixel wide. At 128 x 128 the corner pixel is about
            // 89.8 from the centre, beyond the radius of 64, and goes clear. The pixel at x 64, y
            // 0 is about 63.5 away and keeps half its alpha.
            const float edge = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Four bytes a pixel with alpha last: in a picture 128 wide, x 2 and y 1 give (128 +
            // 2) * 4 + 3 = 523.
            auto& a = rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3];
            a = static_cast<std::uint8_t>(static_cast<float>(a) * edge);
        }
}

std::function<void(const std::string&)> browserFromEnvironment() {
    // GLIMMER_LOGIN_BROWSER=fetch: the game itself fetches the dialog (scripted sessions against a
    // development server whose dialog answers by itself); otherwise the system browser shows it.
    const char* how = std::getenv("GLIMMER_LOGIN_BROWSER");
    if (how && std::string(how) == "fetch")
        return [](const std::string& url) {
            services::HttpClient::Current().start(services::HttpRequest::get(url), [](const services::HttpResult& r) {
                if (r.error) engine::Log::info("social: the login page answered " + r.errorText);
            });
        };
    return {};
}
}  // namespace

std::string FacebookManager::summarizeLoginResult(const std::string& raw) {
    // The false turns off exceptions: text that is not JSON gives a discarded value, which is no
    // object either. Of such an answer just the length is reported.
    nlohmann::json j = nlohmann::json::parse(raw, nullptr, false);
    if (!j.is_object()) return raw.empty() ? std::string() : "(an answer of " + std::to_string(raw.size()) + " chars)";
    for (auto& [key, value] : j.items()) {
        const bool secret = key == "access_token" || key == "user_id" || key == "code" || key == "id" ||
                            key.find("token") != std::string::npos;
        // Masks in place, so the dump keeps the shape of the answer and its other fields.
        if (secret && value.is_string()) value = maskSecret(value.get<std::string>());
    }
    return j.dump();
}

namespace {

// What the component learns of the logged-in player, for the whole run.
struct SocialPlayer {
    std::string userID;
    std::string userName;
    std::string profilePic;
    std::vector<std::shared_ptr<FriendData>> Friends;
};

// Made on first use and owned by the engine's registry, so the data outlives this component and
// scene changes.
SocialPlayer& player() {
    return engine::engine().registry().ownOnce<SocialPlayer>([] { return std::make_unique<SocialPlayer>(); });
}

}  // namespace

std::string& FacebookManager::userID() { return player().userID; }
std::string& FacebookManager::userName() { return player().userName; }
std::string& FacebookManager::profilePic() { return player().profilePic; }
std::vector<std::shared_ptr<FriendData>>& FacebookManager::Friends() { return player().Friends; }

FacebookManager::FacebookManager() = default;
FacebookManager::~FacebookManager() = default;

void FacebookManager::awake() {
    // The first instance is kept across scene loads. One that wakes later removes its own object
    // and returns before it registers or builds an SDK.
    if (THIS() && THIS() != this) {
        world().destroy(&gameObject());
        return;
    }
    world().engine().registry().set<FacebookManager>(this);
    world().keepAcrossLoads(&gameObject());
    GraphSdkSettings settings;
    settings.endpoint = services::GameConfig::runServices().social.value_or("");
    settings.dataDir = engine::engine().config().dataDir;
    settings.openBrowser = browserFromEnvironment();
    auto graph = std::make_unique<GraphSocialSdk>(std::move(settings));
    // The backend is built on the SDK object before the pointer moves into sdk_. Moving the
    // unique_ptr does not move the object, so its address stays the same.
    backend_ = std::make_unique<FriendsLevelsBackend>(*graph);
    sdk_ = std::move(graph);
}

void FacebookManager::setSdk(std::unique_ptr<SocialSdk> sdk) {
    // The backend was built on the SDK being replaced, so it goes first. With no backend,
    // loadFriendsOnMap returns at once.
    backend_.reset();
    sdk_ = std::move(sdk);
}

void FacebookManager::onDestroy() {
    world().engine().registry().clear<FacebookManager>(this);
    // The pending handler captures this and must not outlive the component.
    if (shareAfterLogin_) NetworkManager::OnLoginEvent().unsubscribe(*shareAfterLogin_);
}

engine::GameObject* FacebookManager::sceneLoginButton() {
    // This object survives scene loads but the scene's button does not, so it is looked up by name
    // again when the handle gives nothing. The result may be null.
    if (!facebookButton.get()) facebookButton = world().find("FacebookButton");
    return facebookButton.get();
}

void FacebookManager::onEnable() {
    sceneLoginButton();
    FacebookEnable = true;
    engine::Log::info("init facebook");
    CallFBInit();
}

void FacebookManager::CallFBInit() {
    sdk_->Init(
        [this] {
            const bool in = sdk_->IsLoggedIn();
            engine::Log::info(std::string("FB.Init completed: Is user logged in? ") + (in ? "True" : "False"));
            // A session that is still valid takes the same path as a fresh login, without a
            // dialog.
            if (in) LoggedSuccefull();
        },
        [](bool showing) { engine::Log::info(std::string("Is game showing? ") + (showing ? "True" : "False")); });
}

void FacebookManager::update() {
    sdk_->poll();
    if (LoginEnable) {
        // LoginEnable is a request that Share sets. It is cleared before the call, so one request
        // starts one login.
        LoginEnable = false;
        CallFBLogin();
    }
}

void FacebookManager::CallFBLogin() {
    // One login at a time: both login calls share this flag, and HandleResult clears it whatever
    // the outcome, so the player can try again.
    if (loginOnce) return;
    loginOnce = true;
    engine::Log::info("login");
    sdk_->LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                   [this](const SocialResult& r) { HandleResult(r); });
}

void FacebookManager::CallFBLoginForPublish() {
    if (loginOnce) return;
    loginOnce = true;
    sdk_->LogInWithPublishPermissions({"publish_actions"}, [this](const SocialResult& r) { HandleResult(r); });
}

void FacebookManager::HandleResult(const SocialResult& result) {
    loginOnce = false;
    // The order decides: error text wins over the cancelled flag, and an answer with neither but
    // without content is a failure too. LoggedSuccefull is reached just from the last branch.
    if (!result.error.empty()) {
        status_ = "Error - Check log for details";
        lastResponse_ = "Error Response:\n" + result.error;
        toast("login failed");
        engine::Log::info(result.error);
    } else if (result.cancelled) {
        status_ = "Cancelled - Check log for details";
        lastResponse_ = "Cancelled Response:\n" + summarizeLoginResult(result.rawResult);
        engine::Log::info(summarizeLoginResult(result.rawResult));
        toast("login failed");
    } else if (result.rawResult.empty()) {
        toast("login failed");
        lastResponse_ = "Empty Response\n";
        engine::Log::info(lastResponse_);
    } else {
        status_ = "Success - Check log for details";
        // The raw answer can hold the access token, so the stored and logged text is the masked
        // summary.
        lastResponse_ = "Success Response:\n" + summarizeLoginResult(result.rawResult);
        engine::Log::info(lastResponse_);
        toast("login successfully");
        LoggedSuccefull();
    }
}

void FacebookManager::LoggedSuccefull() {
    engine::PreferenceStore& prefs = engine::engine().prefs();
    // Read before the user switch below, which can erase the store, so the event carries the level
    // reached up to this login.
    const int openLevel = prefs.getInt("OpenLevel", 1);
    if (auto* stats = services::StatisticsManager::Instance())
        stats->Send("main_func_env", "login_fb_sucess", {std::to_string(openLevel)});
    facebookPlayerID = sdk_->CurrentUserId();
    userID() = facebookPlayerID;
    // The game's user id is the social one: another player logging in on this computer starts
    // with progress of their own (the switch erases the store, so it comes before the writes).
    NetworkManager::facebookUserID() = facebookPlayerID;
    NetworkManager::setUserID(facebookPlayerID);
    // Written after setUserID, because a switch to another player would wipe it.
    prefs.setInt("Facebook_Logged", 1);
    prefs.flush();
    engine::GameObject* button = sceneLoginButton();
    engine::Log::info(std::string("Log Success full ") + (button ? button->name() : std::string("null")));
    if (button) button->setActive(false);
    if (auto* start = startPageFacebookButton.get()) start->setActive(false);
    GetPicture(facebookPlayerID);
    GetUserName();
    // Comes after the user id is set, so code that reacts to the login state finds the new player.
    // Ensure supplies the facade that a logout destroys.
    NetworkManager::Ensure(world()).setIsLoggedIn(true);
    loadFriendsOnMap();
}

void FacebookManager::loadFriendsOnMap() {
    if (!backend_) return;
    // Reads the level again instead of taking the one from the start of LoggedSuccefull, since the
    // user switch may have replaced the stored progress.
    backend_->SetPlayerLevel(engine::engine().prefs().getInt("OpenLevel", 1));
    backend_->PlaceFriendsPositionsOnMap([this](const std::map<std::string, int>& levels) {
        for (const auto& [id, level] : levels) {
            auto f = std::make_shared<FriendData>();
            f->userID = id;
            f->FacebookID = id;
            f->level = level;
            AddFriend(f);
            // AddFriend drops an id that is already listed, so the level is set here as well. A
            // friend known at level 12 who is now at 15 keeps the existing entry, with its avatar
            // and picture, and gets the 15.
            for (auto& known : Friends())
                if (known->userID == id) known->level = level;
        }
        // Pictures are matched against the friends list, so they are requested after the entries
        // exist, and not at all when nobody was returned.
        if (!levels.empty()) GetFriendsPicture();
        // Announced even for an empty answer. AvatarManager listens to this to place its avatars.
        NetworkManager::FriendsOnMapLoaded();
    });
}

void FacebookManager::CallFBLogout() {
    // The SDK goes first: FBButton asks the SDK and not the facade, so the login buttons must find
    // it logged out by the time they update.
    sdk_->LogOut();
    if (auto* b = sceneLoginButton()) b->setActive(true);
    if (NetworkManager* facade = NetworkManager::THIS()) {
        facade->setIsLoggedIn(false);
        world().destroy(&facade->gameObject());
    }
    // The stored picture and its name go together, so nothing still refers to a picture that has
    // been removed.
    engine::RuntimePictures::remove(kPlayerPicture);
    profilePic().clear();
    // The loading panel goes up before the map scene is loaded again.
    if (flow::MenuManager* menus = flow::MenuManager::Instance())
        if (engine::GameObject* loading = menus->Loading.get()) loading->setActive(true);
    world().loadScene("map");
}

void FacebookManager::Share() {
    if (!sdk_->IsLoggedIn()) {
        loginForSharing = true;
        // The login does not start here; the next update picks the flag up.
        LoginEnable = true;
        engine::Log::info("not logged, logging");
        // The share follows the login it started, once: the subscription goes when it has run.
        if (!shareAfterLogin_) shareAfterLogin_ = NetworkManager::OnLoginEvent().subscribe([this] { shareAfterLogin(); });
        return;
    }
    // A copy, taken from the built-in defaults when no settings object is present.
    const player::LevelEditorBase settings =
        player::LevelEditorBase::THIS() ? *player::LevelEditorBase::THIS() : player::LevelEditorBase::BuiltInDefaults();
    FeedShareContent content;
    content.link = settings.androidSharingPath;
    content.linkName = "Glimmer Pop";
    content.linkCaption = "I'm playing a fun and addictive glimmer pop game, hurry to join!";
    content.linkDescription = "Glimmer Pop";
    sdk_->FeedShare(content, [this](const SocialResult& r) { HandleShareResult(r); });
}

void FacebookManager::shareAfterLogin() {
    // The subscription goes and its id is reset before Share runs again. Share can then subscribe
    // anew if the player turns out not to be logged in, and later logins do not repeat this share.
    if (shareAfterLogin_) NetworkManager::OnLoginEvent().unsubscribe(*shareAfterLogin_);
    shareAfterLogin_.reset();
    loginForSharing = false;
    Share();
}

void FacebookManager::HandleShareResult(const SocialResult& result) {
    if (!result.cancelled && result.error.empty()) {
        if (!result.rawResult.empty()) {
            toast("share successfully");
        } else {
            toast("share failed");
            engine::Log::info("ShareLink success!");
        }
        return;
    }
    toast("share failed");
    engine::Log::info("ShareLink Error: " + result.error);
}

void FacebookManager::GetPicture(const std::string& id) {
    engine::Log::info("get pic");
    // Two steps: with redirect=false the Graph API answers with JSON that holds the picture's
    // address, and loadPicture then downloads it.
    sdk_->API("/" + id + "/picture?g&width=128&height=128&redirect=false", [this](const SocialResult& r) {
        engine::Log::info("error " + r.error);
        if (!r.error.empty()) return;
        const nlohmann::json& d = r.resultDictionary;
        // Each level is checked before it is read, because [] on a constant JSON object must not
        // be given a missing key. An answer of another shape is dropped and the present picture
        // stays.
        if (!d.contains("data") || !d["data"].is_object() || !d["data"].contains("url") || !d["data"]["url"].is_string())
            return;
        const std::string url = d["data"]["url"].get<std::string>();
        // The download can finish after this component has gone, so the callback captures nothing
        // and looks the instance up. The name and the friend entry are set before the event, so
        // listeners find the new picture.
        loadPicture(url, kPlayerPicture, [](const std::string& name) {
            profilePic() = name;
            if (FacebookManager* self = THIS()) self->SetPicture(NetworkManager::UserID(), name);
            NetworkManager::PlayerPictureLoaded();
        });
        engine::Log::info("picture " + hostOf(url));
    });
}

void FacebookManager::loadPicture(const std::string& url, std::string pictureName,
                                  std::function<void(const std::string&)> done) {
    // Goes straight to the HTTP client and not through WebRequestManager, whose callbacks end with
    // their scene. A picture requested just before a scene change still arrives.
    services::HttpClient::Current().start(services::HttpRequest::get(url),
                                          [pictureName, done](const services::HttpResult& r) {
        if (r.error) {
            engine::Log::info("social: picture not loaded: " + r.errorText);
            return;
        }
        std::string why;
        auto picture = services::decodePicture(r.body, why);
        if (!picture) {
            engine::Log::info("social: picture not loaded: " + why);
            return;
        }
        int w = 0, h = 0;
        std::vector<std::uint8_t> square = lowerLeftSquare(*picture, w, h);
        roundCorners(square, w, h);
        // The picture is stored under its name before done is told that name. On a failed download
        // or decode done is not called, so callers need no error path.
        engine::RuntimePictures::put(pictureName, w, h, std::move(square));
        if (done) done(pictureName);
    });
}

void FacebookManager::GetUserName() {
    sdk_->API("/me?fields=first_name", [](const SocialResult& r) {
        engine::Log::info("name error " + r.error);
        if (!r.error.empty()) return;
        // An answer without the field leaves the name empty.
        userName() = r.resultDictionary.value("first_name", std::string());
        engine::Log::info("userName " + userName());
    });
}

void FacebookManager::GetFriendsPicture() {
    sdk_->API("me/friends?fields=picture.width(128).height(128)", [this](const SocialResult& r) {
        RequestFriendsCallback(r);
    });
}

void FacebookManager::RequestFriendsCallback(const SocialResult& result) {
    // An empty answer ends here, before its error text would be logged.
    if (result.rawResult.empty()) return;
    const nlohmann::json& d = result.resultDictionary;
    if (d.contains("data") && d["data"].is_array()) {
        for (const auto& f : d["data"]) {
            if (!f.is_object() || !f.contains("id") || !f["id"].is_string()) continue;
            const std::string id = f["id"].get<std::string>();
            // Walks from the friend to picture and then to data without copying, so that url can
            // be read from the inner object. If a level is missing, pic becomes null and that
            // friend is skipped while the loop goes on with the others.
            const nlohmann::json* pic = &f;
            for (const char* key : {"picture", "data"}) {
                if (!pic->contains(key) || !(*pic)[key].is_object()) {
                    pic = nullptr;
                    break;
                }
                pic = &(*pic)[key];
            }
            if (!pic || !pic->contains("url") || !(*pic)["url"].is_string()) continue;
            for (const auto& known : Friends()) {
                // Pictures go to friends already in the list. A person the map positions did not
                // bring in is passed over, and nothing is downloaded for them.
                if (known->FacebookID != id) continue;
                // Held weakly: if the entry is dropped from the list before the download ends, the
                // callback finds nothing and leaves it at that.
                std::weak_ptr<FriendData> entry = known;
                loadPicture((*pic)["url"].get<std::string>(), "social/friend/" + id, [entry](const std::string& name) {
                    if (auto e = entry.lock()) e->picture = name;
                });
            }
        }
    }
    if (!result.error.empty()) engine::Log::info(result.error);
}

void FacebookManager::AddFriend(std::shared_ptr<FriendData> friendData) {
    // The first entry for a user id stays and a later one is discarded, even if its other fields
    // differ. friendData must not be null, as it is read for the comparison.
    for (const auto& f : Friends())
        if (f->userID == friendData->userID) return;
    Friends().push_back(std::move(friendData));
}

void FacebookManager::SetPicture(const std::string& friendUserID, const std::string& sprite) {
    // The text is a picture name in RuntimePictures, not the pixels. An id that is not in the list
    // changes nothing.
    for (auto& f : Friends())
        if (f->userID == friendUserID) f->picture = sprite;
}

std::shared_ptr<FriendData> FacebookManager::GetCurrentUserAsFriend() const {
    // A new entry on each call, not part of Friends(), so changes to it do not reach the list. The
    // level is not filled in.
    auto f = std::make_shared<FriendData>();
    f->FacebookID = NetworkManager::facebookUserID().value_or("");
    f->userID = NetworkManager::UserID();
    f->picture = profilePic();
    return f;
}

void FacebookManager::GetPictureByURL(const std::string& url, std::shared_ptr<FriendData> friendData) {
    std::weak_ptr<FriendData> entry = friendData;
    // Uses the same name pattern as RequestFriendsCallback, so both ways of loading a friend's
    // picture share one name: id 42 gives "social/friend/42". friendData must not be null.
    loadPicture(url, "social/friend/" + friendData->FacebookID, [entry](const std::string& name) {
        if (auto e = entry.lock()) e->picture = name;
    });
}

void FacebookManager::APICallBack(const SocialResult& result) {
    engine::Log::info(result.error.empty() ? summarizeLoginResult(result.rawResult) : result.error);
}

}  // namespace social
