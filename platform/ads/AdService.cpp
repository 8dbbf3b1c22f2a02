/*
 * Runs test adverts against the device's unscaled clock. A load request stores a due time and an
 * already drawn outcome in its kind's slot, and OnFrameStart later settles due slots and tells the
 * listeners. Showing a full-screen advert uses up its slot's ready flag and fills showing_, which
 * blocks further shows until it is reset. Headless runs close the advert from OnFrameStart,
 * interactive ones through CloseShowing. Init has to come before loads, and it also starts the
 * chain of rewarded video loads that failures and closes keep going.
 */
#include "platform/ads/AdService.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tv::ads {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Banner: return "banner";
        case AdKind::RewardedVideo: return "rewarded video";
    }
    return "?";
}

namespace {

using nlohmann::json;

// A missing key gives the fallback, but a key that is present with the wrong type, null included,
// is an error. `where` only prefixes the message, as in "banner.fillRate must be from 0 to 1".
Result<double> ReadNumber(const json& o, const char* key, double fallback, double lo, double hi,
                          const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) return Fail(fmt::format("{}.{} must be a number", where, key));
    double v = it->get<double>();
    // Both bounds are allowed, so a loadDelay of 600 passes and 600.5 fails. The negated form also
    // refuses NaN, which would slip through a test for v < lo or v > hi.
    if (!(v >= lo && v <= hi)) return Fail(fmt::format("{}.{} must be from {} to {}", where, key, lo, hi));
    return v;
}

// Starts from the defaults in TestFill, so a section overrides just the fields it names and a
// missing section is valid.
Result<TestFill> ReadFill(const json& root, const char* key) {
    TestFill fill;
    auto it = root.find(key);
    if (it == root.end()) return fill;
    if (!it->is_object()) return Fail(fmt::format("{} must be an object", key));
    auto rate = ReadNumber(*it, "fillRate", fill.fillRate, 0, 1, key);
    if (!rate) return Fail(rate.error());
    auto delay = ReadNumber(*it, "loadDelay", fill.loadDelay, 0, 600, key);
    if (!delay) return Fail(delay.error());
    fill.fillRate = *rate;
    fill.loadDelay = *delay;
    if (auto f = it->find("failures"); f != it->end()) {
        if (!f->is_array() || f->empty()) return Fail(fmt::format("{}.failures must be a list of one or more", key));
        // Configured failures replace the default "No fill" entry instead of joining it. The clear
        // comes after the check for an empty list, so a parsed configuration has at least one
        // failure to draw from.
        fill.failures.clear();
        for (const auto& e : *f) {
            // For an entry that is not an object, e.end() stands for "not found", so one test
            // below covers both cases before anything is dereferenced.
            auto code = e.is_object() ? e.find("code") : e.end();
            auto text = e.is_object() ? e.find("description") : e.end();
            if (code == e.end() || !code->is_number_integer() || text == e.end() || !text->is_string())
                return Fail(fmt::format("{}.failures: each needs an integer code and a description", key));
            fill.failures.push_back({code->get<int>(), text->get<std::string>()});
        }
    }
    return fill;
}

}  // namespace

Result<TestModeConfig> ParseTestModeConfig(std::string_view jsonText) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    json root = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Fail("not a JSON object");
    TestModeConfig c;
    auto i = ReadFill(root, "interstitial");
    if (!i) return Fail(i.error());
    auto b = ReadFill(root, "banner");
    if (!b) return Fail(b.error());
    auto v = ReadFill(root, "rewardedVideo");
    if (!v) return Fail(v.error());
    c.interstitial = *i;
    c.banner = *b;
    c.rewardedVideo = *v;
    auto close = ReadNumber(root, "closeAfter", c.closeAfter, 0, 60, "testmode");
    if (!close) return Fail(close.error());
    auto length = ReadNumber(root, "videoLength", c.videoLength, 0, 120, "testmode");
    if (!length) return Fail(length.error());
    c.closeAfter = *close;
    c.videoLength = *length;
    // A reward section has to give both fields: {"amount": 5} alone is refused, not paired with
    // the default placement. Leaving the section out keeps both defaults.
    if (auto r = root.find("reward"); r != root.end()) {
        auto p = r->is_object() ? r->find("placement") : r->end();
        auto a = r->is_object() ? r->find("amount") : r->end();
        if (p == r->end() || !p->is_string() || a == r->end() || !a->is_number_integer())
            return Fail("reward needs a placement text and an integer amount");
        c.rewardPlacement = p->get<std::string>();
        c.rewardAmount = a->get<int>();
    }
    return c;
}

AdService::AdService(Device& device)
    // A generator of its own: adverts must not shift the game's random draws.
    : device_(device), random_(device.options().seed ^ 0xad5e41ce0f7a1b2dULL) {
    auto file = device.scenes().assetsDir() / "ads" / "testmode.json";
    std::ifstream in(file);
    if (!in) {
        device_.log().Warning("ads: no test configuration (" + file.filename().string() + "); defaults in use");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto c = ParseTestModeConfig(text.str());
    if (!c) {
        device_.log().Error("ads: " + file.filename().string() + ": " + c.error() + "; defaults in use");
        return;
    }
    // Reached only after a full parse. On the earlier returns config_ keeps its defaults and
    // configRead_ stays false, which ValidateIntegration reports.
    config_ = std::move(*c);
    configRead_ = true;
}

double AdService::Now() const { return device_.time().unscaledTime(); }

std::string AdService::AdvertiserId() const {
    // Test mode has an id of its own per device, stable for a seed, of the usual shape.
    Random r(device_.options().seed ^ 0x1d5eedULL);
    uint64_t a = r.NextU64(), b = r.NextU64();
    // Lays the bits out as a version 4 UUID: the literal 4 is the version digit, and 0x8000 over
    // 14 random bits sets the variant. If the top 16 bits of b are 0xffff, the mask leaves 0x3fff
    // and the group prints as bfff.
    return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", static_cast<uint32_t>(a >> 32),
                       static_cast<uint32_t>(a >> 16) & 0xffff, static_cast<uint32_t>(a) & 0xfff,
                       0x8000 | (static_cast<uint32_t>(b >> 48) & 0x3fff), b & 0xffffffffffffULL);
}

bool AdService::ValidateIntegration() {
    device_.log().Info(std::string("ads: test mode, no network provider; configuration ") +
                       (configRead_ ? "read" : "defaults"));
    return true;
}

// The key is checked first, so an empty one fails even after an earlier success. A repeated call
// with a key succeeds without starting another load.
bool AdService::Init(std::string_view appKey) {
    if (appKey.empty()) {
        device_.log().Error("ads: initialise needs an application key");
        return false;
    }
    if (initialised_) return true;
    initialised_ = true;
    // Rewarded videos load themselves, as mediation services do.
    StartLoad(video_, config_.rewardedVideo);
    return true;
}

// Repeated calls with the same state return early; otherwise a second pause would overwrite
// pausedAt_ and lose part of the time away.
void AdService::OnApplicationPause(bool paused) {
    if (paused_ == paused) return;
    double now = Now();
    if (paused) {
        pausedAt_ = now;
    } else {
        // Time in the background does not count towards loads or close buttons.
        double away = now - pausedAt_;
        // For example, a load due at 10, paused at 8 and resumed at 20 moves to 22, so it still
        // has 2 seconds to wait.
        for (Slot* s : {&interstitial_, &banner_, &video_})
            if (s->loading) s->due += away;
        if (showing_) {
            showing_->since += away;
            showing_->closableAt += away;
        }
    }
    paused_ = paused;
}

// Resets showing_ directly because Close would call listeners and start another video load.
void AdService::OnApplicationQuit() {
    showing_.reset();
    for (Slot* s : {&interstitial_, &banner_, &video_}) s->loading = false;
    bannerVisible_ = false;
}

// A request made while a load is in flight is absorbed and keeps the first due time and outcome. A
// fillRate of 1 or 0 decides without a random draw; at 0.25 the load fills when the draw is below
// 0.25.
void AdService::StartLoad(Slot& slot, const TestFill& fill) {
    if (slot.loading) return;
    slot.loading = true;
    slot.due = Now() + fill.loadDelay;
    // Drawn at the request, so the outcome of a load does not depend on when frames fall.
    slot.fills = fill.fillRate >= 1 || (fill.fillRate > 0 && random_.Value() < fill.fillRate);
    // Chosen for loads that fill as well, though it is read only when the load fails. The list can
    // be empty when the configuration came through SetConfig, hence the built-in error.
    slot.failure = fill.failures.empty() ? AdError{204, "No fill"}
                                         : fill.failures[random_.Range(0, static_cast<int>(fill.failures.size()))];
}

// The 1e-9 absorbs rounding in summed times: a load due at 1.1 completes when the clock reads
// 1.0999999999 instead of waiting another frame.
bool AdService::Complete(Slot& slot) {
    if (!slot.loading || Now() + 1e-9 < slot.due) return false;
    slot.loading = false;
    slot.ready = slot.fills;
    return true;
}

template <class F>
void AdService::Tell(F&& f) {
    // A copy: a listener may add or remove listeners from inside a callback.
    auto list = listeners_;
    // The live list is checked before each call, so a listener removed by an earlier one in this
    // round is not called. One added during the round first hears the next event.
    for (AdListener* l : list)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
}

// Null and duplicates are ignored, so a listener hears an event once. The service does not own
// listeners: they must be removed before they are destroyed.
void AdService::AddListener(AdListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AdService::RemoveListener(AdListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void AdService::LoadInterstitial() {
    if (!initialised_) {
        Tell([](AdListener& l) { l.OnInterstitialLoadFailed({kNotInitialised, "Not initialised"}); });
        return;
    }
    // Nothing is announced when an interstitial is already waiting, so a caller that needs to know
    // asks IsInterstitialReady.
    if (interstitial_.ready) return;
    StartLoad(interstitial_, config_.interstitial);
}

void AdService::ShowInterstitial() {
    if (showing_) {
        Tell([](AdListener& l) { l.OnInterstitialShowFailed({kAlreadyShowing, "An advert is on screen"}); });
        return;
    }
    if (!interstitial_.ready) {
        Tell([](AdListener& l) { l.OnInterstitialShowFailed({kNothingReady, "No interstitial ready"}); });
        return;
    }
    // The ready advert is spent here, and another show needs a new LoadInterstitial. State changes
    // before Tell, so a listener that shows again from OnInterstitialOpened gets kAlreadyShowing.
    interstitial_.ready = false;
    double now = Now();
    showing_ = Showing{AdKind::Interstitial, now, now + config_.closeAfter, false};
    Record(AdKind::Interstitial);
    Tell([](AdListener& l) {
        l.OnInterstitialOpened();
        l.OnInterstitialShowSucceeded();
    });
}

void AdService::LoadBanner(BannerSize /*size*/, BannerPosition position) {
    if (!initialised_) {
        Tell([](AdListener& l) { l.OnBannerLoadFailed({kNotInitialised, "Not initialised"}); });
        return;
    }
    // Takes effect at once, even when StartLoad absorbs the request because a banner load is
    // already in flight.
    bannerPosition_ = position;
    // A new load replaces the banner in place; what shows now stays until it arrives.
    StartLoad(banner_, config_.banner);
}

// Before a banner has loaded this only sets the wish, and nothing is recorded. Calling it while
// the banner is visible does not count as a second showing.
void AdService::DisplayBanner() {
    bool was = bannerVisible();
    bannerVisible_ = true;
    if (!was && bannerVisible()) Record(AdKind::Banner);
}

// The loaded banner is kept, so DisplayBanner can bring it back without a load. A banner load that
// fills later makes it visible again.
void AdService::HideBanner() { bannerVisible_ = false; }

// There is no separate check for Init: before it no video load has started, so the answer is
// kNothingReady.
void AdService::ShowRewardedVideo() {
    if (showing_) {
        Tell([](AdListener& l) { l.OnRewardedVideoShowFailed({kAlreadyShowing, "An advert is on screen"}); });
        return;
    }
    if (!video_.ready) {
        Tell([](AdListener& l) { l.OnRewardedVideoShowFailed({kNothingReady, "No rewarded video available"}); });
        return;
    }
    video_.ready = false;
    double now = Now();
    // The end of the video serves both as the moment of the reward and as the earliest close:
    // shown at 20 with a length of 5, both fall at 25.
    showing_ = Showing{AdKind::RewardedVideo, now, now + config_.videoLength, false};
    Record(AdKind::RewardedVideo);
    Tell([](AdListener& l) {
        l.OnRewardedVideoAvailabilityChanged(false);
        l.OnRewardedVideoOpened();
        l.OnRewardedVideoStarted();
    });
}

bool AdService::CloseShowing() {
    if (!showing_ || Now() + 1e-9 < showing_->closableAt) return false;
    Close();
    return true;
}

// Needs an advert in showing_; both callers check. The kind is copied because the reset below
// destroys it.
void AdService::Close() {
    AdKind kind = showing_->kind;
    // Pays here when the close click comes before OnFrameStart has noticed the end of the video.
    // The rewarded flag keeps the two places from both paying.
    if (kind == AdKind::RewardedVideo && !showing_->rewarded) {
        // The close button comes with the end of the video, so a closed video has always paid.
        showing_->rewarded = true;
        Tell([&](AdListener& l) {
            l.OnRewardedVideoEnded();
            l.OnRewardedVideoRewarded(config_.rewardPlacement, config_.rewardAmount);
        });
    }
    // Cleared before the closed callbacks, so a listener can show the next advert from inside
    // them.
    showing_.reset();
    if (kind == AdKind::Interstitial) {
        Tell([](AdListener& l) { l.OnInterstitialClosed(); });
    } else {
        Tell([](AdListener& l) { l.OnRewardedVideoClosed(); });
        StartLoad(video_, config_.rewardedVideo);
    }
}

// A full-screen advert takes the click even when a banner is visible beneath it.
void AdService::ClickAdvert() {
    if (showing_) {
        if (showing_->kind == AdKind::Interstitial) Tell([](AdListener& l) { l.OnInterstitialClicked(); });
        else Tell([](AdListener& l) { l.OnRewardedVideoClicked(); });
        return;
    }
    if (!bannerVisible()) return;
    // A test advert leads nowhere: the click opens and dismisses our own screen.
    Tell([](AdListener& l) {
        l.OnBannerClicked();
        l.OnBannerScreenPresented();
    });
    // The dismissal is left to the next unpaused OnFrameStart, so listeners get it apart from the
    // presentation.
    bannerDismissPending_ = true;
}

void AdService::Record(AdKind kind) {
    shown_.push_back({kind, device_.time().frameCount(), Now()});
    device_.log().Info(fmt::format("ads: test {} shown", AdKindName(kind)));
}

int AdService::ShownCount(AdKind kind) const {
    return static_cast<int>(std::count_if(shown_.begin(), shown_.end(), [&](const ShownAd& s) { return s.kind == kind; }));
}

// Order matters: loads settle first, then a finished video pays, then a headless advert closes, so
// listeners hear the reward before the close. While paused, everything stays pending.
void AdService::OnFrameStart() {
    if (paused_) return;
    if (bannerDismissPending_) {
        bannerDismissPending_ = false;
        Tell([](AdListener& l) { l.OnBannerScreenDismissed(); });
    }
    if (Complete(interstitial_)) {
        if (interstitial_.ready) {
            Tell([](AdListener& l) { l.OnInterstitialReady(); });
        } else {
            // Copied because a listener may request another load from the callback, which
            // overwrites the slot's failure.
            AdError e = interstitial_.failure;
            Tell([&](AdListener& l) { l.OnInterstitialLoadFailed(e); });
        }
    }
    // Read before Complete changes the ready flag, so a reload of a visible banner is not recorded
    // as a new showing.
    bool bannerWasVisible = bannerVisible();
    if (Complete(banner_)) {
        if (banner_.ready) {
            // A loaded banner shows itself, as mediation banners do; the game hides it where unwanted.
            bannerVisible_ = true;
            if (!bannerWasVisible) Record(AdKind::Banner);
            Tell([](AdListener& l) { l.OnBannerLoaded(); });
        } else {
            AdError e = banner_.failure;
            Tell([&](AdListener& l) { l.OnBannerLoadFailed(e); });
        }
    }
    // A failed video load is not announced; the retry falls due after another loadDelay.
    if (Complete(video_)) {
        if (video_.ready) {
            Tell([](AdListener& l) { l.OnRewardedVideoAvailabilityChanged(true); });
        } else {
            // Mediation keeps trying for rewarded videos on its own.
            StartLoad(video_, config_.rewardedVideo);
        }
    }
    if (showing_ && !showing_->rewarded && showing_->kind == AdKind::RewardedVideo && Now() + 1e-9 >= showing_->closableAt) {
        // Set before the callbacks, so a listener that calls CloseShowing from one does not
        // trigger a second payment.
        showing_->rewarded = true;
        Tell([&](AdListener& l) {
            l.OnRewardedVideoEnded();
            l.OnRewardedVideoRewarded(config_.rewardPlacement, config_.rewardAmount);
        });
    }
    // Tests showing_ again because a listener may have closed the advert during the reward
    // callbacks.
    if (showing_ && !interactive_ && Now() + 1e-9 >= showing_->closableAt) Close();
}

}  // namespace tv::ads
