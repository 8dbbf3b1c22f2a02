#pragma once
// The prison's ambient sounds, started on a schedule of frame counts.
#include <cstdint>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CRAudioManager : public tv::Component {
    TV_COMPONENT(CRAudioManager)
public:
    static constexpr float kHallMusicSeconds = 26.0f;

    tv::Ref<tv::AudioSource> laoshu1, laoshu2, feng, tushuguan, yushi, zoulang1, zoulang2, migong;
    // Only the Christmas maps have the hall music.
    tv::Ref<tv::AudioSource> hallChristmas;
    float m_LastHallTime = 0;

    void Start() override;
    void Update() override;
};
