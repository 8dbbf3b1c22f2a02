#include "apps/tolvar/Windowed.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/core/Device.h"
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
    if (run.script) {
        if (int status = run.script(); status != 0 || device.quitRequested()) {
            device.Quit();
            return status;
        }
    }
    // Frames, then seconds of game time at the run's frame rate, as the headless runner does.
    int64_t total = run.frames;
    if (run.seconds >= 0)
        total = std::max<int64_t>(total, 0) + static_cast<int64_t>(std::ceil(run.seconds * device.options().fps));
    int status = 0;
    if (!run.screenshot.empty()) {
        int64_t frames = total > 0 ? total : 1;
        (*client)->Run(frames - 1);
        (*client)->CaptureNextFrame();
        (*client)->Frame();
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
