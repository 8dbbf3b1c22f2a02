/*
 * Follows each finger from touch to lift and raises drag events for those that didn't start on a
 * widget, which it learns from UIEventSystem's record of the press.
 */
#include "platform/ui/Gestures.h"

#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace tv {

void FingerGestures::OnInput() {
    Input& in = Input::Of(device_);
    UIEventSystem* ui = device_.FindService<UIEventSystem>();
    for (const Touch& t : in.touches()) {
        FingerDrag d{t.fingerId, t.position, t.position, {}};
        if (t.phase == TouchPhase::Began) {
            fingers_[t.fingerId] = Finger{t.position, t.position, false, ui && ui->IsPointerOnWidget(t.fingerId)};
            continue;
        }
        auto it = fingers_.find(t.fingerId);
        if (it == fingers_.end()) continue;
        Finger& f = it->second;
        d.startPosition = f.start;
        d.deltaMove = t.position - f.last;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (f.dragging) OnDragEnd.Raise(d);
            fingers_.erase(it);
            continue;
        }
        // last stays at the start until the threshold is reached, so the first delta covers the
        // whole way: with a threshold of 10, moves to 6 and then 12 pixels raise one begin with a
        // delta of 12.
        if (f.onWidget || t.position == f.last) continue;
        if (!f.dragging) {
            if ((t.position - f.start).Length() < dragThreshold) continue;
            f.dragging = true;
            OnDragBegin.Raise(d);
        } else {
            OnDragMove.Raise(d);
        }
        f.last = t.position;
    }
}

}  // namespace tv
