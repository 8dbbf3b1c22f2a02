/*
 * Plays menu clips as one-shots, picked at random by the frame update or by number through the
 * three named methods; both ways end in Play, which ignores numbers outside the clip list.
 */
#include "frontend/MenuRandomSoundEffect.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(MenuRandomSoundEffect)
void MenuRandomSoundEffect::Describe(tv::TypeBuilder<MenuRandomSoundEffect>& t) {
    t.Field("mSoundEffects", &MenuRandomSoundEffect::mSoundEffects)
        .Method("SoundEffectPlay_1", &MenuRandomSoundEffect::SoundEffectPlay_1)
        .Method("SoundEffectPlay_2", &MenuRandomSoundEffect::SoundEffectPlay_2)
        .Method("SoundEffectPlay_3", &MenuRandomSoundEffect::SoundEffectPlay_3);
}

void MenuRandomSoundEffect::Update() {
    // With the one-in-three draw below, a clip is picked every 96 frames on average, about every
    // 1.6 seconds at 60 frames a second.
    if (tv::GameTime().frameCount() % 32 != 0) return;
    if (tv::GameRandom().RangeInclusive(1, 3) != 3) return;
    Play(tv::GameRandom().RangeInclusive(1, 3));
}

void MenuRandomSoundEffect::Play(int n) {
    if (n < 1 || static_cast<size_t>(n) > mSoundEffects.size()) return;
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>())
        source->PlayOneShot(mSoundEffects[n - 1]);
}
