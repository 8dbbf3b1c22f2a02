#pragma once
// Now and then a menu sound: every 32nd frame one chance in three, then one of three clips.
#include <string>
#include <vector>

#include "platform/core/Component.h"

class MenuRandomSoundEffect : public tv::Component {
    TV_COMPONENT(MenuRandomSoundEffect)
public:
    std::vector<std::string> mSoundEffects;  // three clip names

    void Update() override;
    void SoundEffectPlay_1() { Play(1); }
    void SoundEffectPlay_2() { Play(2); }
    void SoundEffectPlay_3() { Play(3); }

private:
    // `n` from 1; a clip the scene does not give plays nothing.
    void Play(int n);
};
