/*
 * Runs a device in a window, and lets a console script drive that window like a person at the
 * keyboard. RunWindowed opens the client, loads the scene, runs the script if there is one, then
 * draws the remaining frames or takes the screenshot, and quits the device. The script reaches the
 * window through the "window" command, whose handler is a plain function and so finds the client
 * in the thread-local tWindow. That pointer is set only after the scene has loaded and is cleared
 * on every way out.
 */
#include "apps/tolvar/Windowed.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/core/Console.h"
#include "platform/core/Device.h"
#include "platform/core/Text.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Client.h"
#include "platform/render/RenderComponents.h"
#ifdef TOLVAR_HAS_AD_PAINTER
#include "platform/ads/AdPainter.h"
#endif
#ifdef TOLVAR_HAS_WEB
#include "platform/web/Web.h"
#endif

namespace tolvar {

namespace {
// The window a script is driving; null outside a windowed run.
thread_local tv::WindowedClient* tWindow = nullptr;

// A script plays in the window as a person would: real key and mouse events through the window's
// own input, drawn frames, pictures of them. Mouse positions are window pixels from the top left.
tv::Result<void> WindowCommand(tv::Console& c, const std::vector<std::string>& a) {
    const std::string usage =
        "usage: window frames N | shot FILE | key down|up NAME | mouse down|up|move X Y [BUTTON]";
    tv::WindowedClient* w = tWindow;
    // The command stays registered after the run has ended, so it has to refuse when the pointer
    // is null.
    if (!w) return tv::Fail("window: no window in this run");
    // a[0] is the command's own name, so "window frames 10" has three words.
    if (a.size() == 3 && a[1] == "frames") {
        auto n = tv::ParseInt32(a[2]);
        if (!n || *n < 0 || *n > 1000000) return tv::Fail("window frames: N is 0 to 1000000");
        w->Run(*n);
        return {};
    }
    if (a.size() >= 3 && a[1] == "shot") {
        // The capture is armed before the frame is drawn, and the file can be written only after
        // it.
        w->CaptureNextFrame();
        w->Frame();
        // Rest(2) takes the remainder of the line, so a file name may contain spaces.
        return w->WriteCapturedPng(c.Rest(2));
    }
    SDL_Event e{};
    const Uint32 id = SDL_GetWindowID(w->window().sdl());
    if (a.size() >= 4 && a[1] == "key" && (a[2] == "down" || a[2] == "up")) {
        // SDL names some keys with two words, such as "Left Shift", so the name is the rest of the
        // line rather than one word.
        const SDL_Keycode sym = SDL_GetKeyFromName(c.Rest(3).c_str());
        if (sym == SDLK_UNKNOWN) return tv::Fail("window key: no key '" + c.Rest(3) + "'");
        e.type = a[2] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id;
        e.key.keysym.sym = sym;
        // Both codes are filled in, as in a real key press, for readers that go by the position of
        // the key instead of its symbol.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.state = a[2] == "down" ? SDL_PRESSED : SDL_RELEASED;
    } else if ((a.size() == 5 || a.size() == 6) && a[1] == "mouse") {
        auto x = tv::ParseInt32(a[3]), y = tv::ParseInt32(a[4]);
        // Without a sixth word the button is the left one; a word that is not a number leaves it
        // empty and brings up the usage text.
        auto button = a.size() == 6 ? tv::ParseInt32(a[5]) : std::optional<int32_t>(SDL_BUTTON_LEFT);
        if (!x || !y || !button) return tv::Fail(usage);
        if (a[2] == "move") {
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            e.motion.x = *x;
            e.motion.y = *y;
        } else if (a[2] == "down" || a[2] == "up") {
            e.type = a[2] == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = id;
            e.button.button = static_cast<Uint8>(*button);
            e.button.state = a[2] == "down" ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = *x;
            e.button.y = *y;
        } else {
            return tv::Fail(usage);
        }
    } else {
        return tv::Fail(usage);
    }
    // Pushing only queues the event. A script has to draw a frame afterwards, for example with
    // "window frames 1", for the window to take it in. SDL returns a negative value only for an
    // error; 0 means an event filter dropped it, which passes as success here.
    if (SDL_PushEvent(&e) < 0) return tv::Fail(std::string("window: ") + SDL_GetError());
    return {};
}
}  // namespace

int RunWindowed(tv::Device& device, const WindowedRun& run) {
    tv::RegisterRenderComponents();
    tv::ClientOptions opts;
    // A screenshot run is about what is drawn, not about real time: it runs as fast as it can.
    opts.paced = run.screenshot.empty();
    opts.window.width = run.width;
    opts.window.height = run.height;
    auto client = tv::WindowedClient::Open(device, opts);
    if (!client) {
        std::cerr << "tolvar: cannot open a window (" << client.error()
                  << "); use --headless for the console runner, or SDL_VIDEODRIVER=offscreen with "
                     "--screenshot FILE "
                     "--frames N to draw without a display\n";
        return 1;
    }
#ifdef TOLVAR_HAS_AD_PAINTER
    tv::ads::InstallWindowedAdverts(**client);
#endif
#ifdef TOLVAR_HAS_WEB
    // A player at a window gets the browser; headless runs only record the links.
    tv::web::WebService::Of(device).SetOpenMode(tv::web::OpenMode::System);
#endif
    // Without a name, the first scene of the index is taken; an empty index ends the run with
    // status 1.
    std::string scene = run.scene;
    if (scene.empty()) {
        const auto& names = device.scenes().sceneNames();
        if (names.empty()) {
            std::cerr << "tolvar: no scenes in the index\n";
            return 1;
        }
        scene = names.front();
    }
    if (auto r = device.scenes().LoadSceneNow(scene); !r) {
        std::cerr << "tolvar: " << r.error() << "\n";
        return 1;
    }
    tWindow = client->get();
    tv::Console::RegisterCommand("window", WindowCommand,
                                 "window frames N | shot FILE | key down|up NAME | mouse down|up|move X Y [BUTTON]: "
                                 "drawn frames, a PNG of the next one, key and mouse events through the window");
    // Clears the pointer on each return below. It is declared after client and so destroyed before
    // it, which means tWindow never points at a client that is gone.
    struct Forget {
        ~Forget() { tWindow = nullptr; }
    } forget;
    if (run.script) {
        // A failing script, or one that quits, ends the run before any further frames or the
        // screenshot. After a plain "quit" the status returned is still 0.
        if (int status = run.script(); status != 0 || device.quitRequested()) {
            device.Quit();
            return status;
        }
    }
    // Frames, then seconds of game time at the run's frame rate, as the headless runner does.
    int64_t total = run.frames;
    // The max turns the default of -1 frames into 0 before adding: 2 s at 60 fps gives 120, and 30
    // frames with 2 s give 150. Part frames round up. With neither given, total stays negative and
    // Run goes on until the window closes.
    if (run.seconds >= 0)
        total = std::max<int64_t>(total, 0) + static_cast<int64_t>(std::ceil(run.seconds * device.options().fps));
    int status = 0;
    if (!run.screenshot.empty()) {
        // A picture needs at least one frame. With a total of 100, 99 are run plainly and the
        // 100th is captured; with 1, Run gets 0.
        int64_t frames = total > 0 ? total : 1;
        (*client)->Run(frames - 1);
        (*client)->CaptureNextFrame();
        (*client)->Frame();
        // A picture that cannot be written sets the status but does not return, so the device
        // still quits below.
        if (auto r = (*client)->WriteCapturedPng(run.screenshot); !r) {
            std::cerr << "tolvar: " << r.error() << "\n";
            status = 1;
        }
    } else {
        (*client)->Run(total);
    }
    device.Quit();
    return status;
}

}  // namespace tolvar
