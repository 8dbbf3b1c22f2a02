/*
 * Finds the ambient sources among the child objects in Start, then starts them from Update at
 * fixed frame counts. The hall music repeats by elapsed game time instead.
 */
#include "match/CRAudioManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRAudioManager)
void CRAudioManager::Describe(tv::TypeBuilder<CRAudioManager>& t) {
    t.Field("m_LastHallTime", &CRAudioManager::m_LastHallTime);
}

namespace {
// A missing source is skipped, so a map may lack some of the children.
void Play(const tv::Ref<tv::AudioSource>& source) {
    if (auto* s = source.get()) s->Play();
}
}  // namespace

void CRAudioManager::Start() {
    auto child = [this](const char* name) -> tv::Ref<tv::AudioSource> {
        tv::Transform* t = transform()->Find(name);
        return t ? t->gameObject()->GetComponent<tv::AudioSource>() : nullptr;
    };
    laoshu1 = child("laoshu1");
    laoshu2 = child("laoshu2");
    feng = child("feng");
    tushuguan = child("tushuguan");
    yushi = child("yushi");
    zoulang1 = child("zoulang1");
    zoulang2 = child("zoulang2");
    migong = child("migong");
    hallChristmas = child("HallChritsmas");
    if (hallChristmas) {
        m_LastHallTime = static_cast<float>(tv::GameTime().time());
        Play(hallChristmas);
    }
}

void CRAudioManager::Update() {
    const int64_t f = tv::GameTime().frameCount();
    // Fires at frames 1200, 2700, 4200 and so on; the nonzero remainder keeps it silent at frame
    // 0.
    if (f % 1500 == 1200) {
        Play(laoshu1);
        Play(laoshu2);
    }
    if (f % 450 == 449) Play(feng);
    if (f % 900 == 800) Play(tushuguan);
    if (f % 150 == 149) Play(yushi);
    if (f % 750 == 720) {
        Play(zoulang1);
        Play(zoulang2);
    }
    if (f % 450 == 449) Play(migong);

    const auto now = static_cast<float>(tv::GameTime().time());
    // Music started at 10 s restarts on the first frame after 36 s. Without the source, only the
    // timer moves.
    if (now - m_LastHallTime > kHallMusicSeconds) {
        Play(hallChristmas);
        m_LastHallTime = now;
    }
}
