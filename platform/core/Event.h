#pragma once
// A class-wide event: a list of callbacks that is replaced as a whole on every change, so a raise
// walks the list as it was when the raise began, and a callback may add or remove callbacks (those
// count from the next raise). The lists are thread_local where they are declared: one per device.
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace tv {

template <class... Args>
class Event {
public:
    class Callback {
    public:
        // A method of a subscriber. Removal matches the same object and method. A subscriber that is
        // an engine object is skipped once destroyed, even if it never got to unsubscribe.
        template <class T, class C>
        static Callback Member(T* object, void (C::*method)(Args...)) {
            static_assert(std::is_base_of_v<C, T>);
            static_assert(sizeof(method) <= sizeof(MethodKey));
            Callback cb;
            cb.target_ = object;
            std::memcpy(cb.method_.data(), &method, sizeof(method));
            cb.call_ = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
            if constexpr (std::is_base_of_v<Object, T>) cb.life_ = object->lifeToken();
            return cb;
        }
        static Callback Function(void (*function)(Args...)) {
            Callback cb;
            std::memcpy(cb.method_.data(), &function, sizeof(function));
            cb.call_ = function;
            return cb;
        }

        bool SameAs(const Callback& o) const { return target_ == o.target_ && method_ == o.method_; }
        bool alive() const { return !life_ || life_->alive; }
        void operator()(Args... args) const {
            if (alive()) call_(std::forward<Args>(args)...);
        }

    private:
        using MethodKey = std::array<unsigned char, 16>;
        const void* target_ = nullptr;
        MethodKey method_{};
        std::function<void(Args...)> call_;
        std::shared_ptr<LifeToken> life_;
    };

    void Add(Callback cb) {
        Replace([&](List& l) { l.push_back(std::move(cb)); });
    }
    // Takes out the latest registration of the same callback; nothing when there is none.
    void Remove(const Callback& cb) {
        Replace([&](List& l) {
            for (auto it = l.rbegin(); it != l.rend(); ++it)
                if (it->SameAs(cb)) {
                    l.erase(std::next(it).base());
                    return;
                }
        });
    }

    // Adds (on) or removes (off) a subscriber's method, so that subscribing and unsubscribing can
    // share one list of events.
    template <class T, class C>
    void Follow(bool on, T* subscriber, void (C::*method)(Args...)) {
        Callback cb = Callback::Member(subscriber, method);
        if (on)
            Add(std::move(cb));
        else
            Remove(cb);
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> list = list_.load();
        if (!list) return;
        for (const Callback& cb : *list) cb(args...);
    }

    bool empty() const { return size() == 0; }
    size_t size() const {
        auto list = list_.load();
        return list ? list->size() : 0;
    }

private:
    using List = std::vector<Callback>;

    template <class Change>
    void Replace(Change&& change) {
        std::shared_ptr<const List> current = list_.load();
        for (;;) {
            auto next = std::make_shared<List>();
            if (current)
                for (const Callback& cb : *current)
                    if (cb.alive()) next->push_back(cb);  // destroyed subscribers leave on the next change
            change(*next);
            std::shared_ptr<const List> desired;
            if (!next->empty()) desired = std::move(next);
            if (list_.compare_exchange_weak(current, desired)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace tv
