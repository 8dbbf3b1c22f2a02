#pragma once
// The windowed client's side of the test adverts: draws them over everything, clearly labelled as
// test adverts, and takes their clicks (the close button, the advert itself). Full-screen adverts
// keep presses away from the game while they are up.
#include "platform/core/Math.h"

namespace tv {
class WindowedClient;
}

namespace tv::ads {

class AdService;

// Screen rectangles in pixels, origin at the bottom left.
struct AdRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};
struct AdLayout {
    AdRect card;    // the full-screen advert's panel
    AdRect close;   // its close button
    AdRect banner;  // the banner strip
};
AdLayout LayoutAdverts(int width, int height);

// Makes the service wait for clicks and installs the drawing layer and the click handler.
void InstallWindowedAdverts(WindowedClient& client);

}  // namespace tv::ads
