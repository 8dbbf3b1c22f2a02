#include "bots/BotLobbyWiring.h"

#include "bots/CRFillWithBots.h"
#include "match_net/CRBotRoster.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace tvbots {

BotLobbyWiring::BotLobbyWiring(tv::Device& device) : device_(device) {
    device.Service<CRBotRoster>();
}

void BotLobbyWiring::OnFrameStart() {
    // A lobby shows for seconds at least: a look twice a second is soon enough.
    if (device_.time().frameCount() % 30 != 0) return;
    for (tv::UIButton* b : device_.world().FindObjectsOfType<tv::UIButton>()) {
        tv::GameObject* go = b->gameObject();
        if (go->name() == "Image Button(FillWithBots)" && !go->GetComponent<CRFillWithBots>())
            go->AddComponent<CRFillWithBots>();
    }
}

}  // namespace tvbots
