#pragma once
// One of the five region check boxes under the room browser: ticked exactly when the browser's
// region is its own, and a click switches the browser to it.
#include <cstdint>

#include "platform/core/Component.h"

class ServerSelectCheckBox : public tv::Component {
    TV_COMPONENT(ServerSelectCheckBox)
public:
    int32_t mServertag = 0;  // a WWServerList

    void Update() override;
    void OnClick();
};
