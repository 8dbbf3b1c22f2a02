#pragma once
// Weak handles: every engine object carries a life token shared with the handles that refer to it.
// Once the object is destroyed the token is cleared, so each handle reads as null without anybody
// having to clear it.
#include <memory>
#include <string>

namespace tv {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { token_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // Set when destruction has been requested; the object still exists until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

protected:
    friend class Scene;
    friend class GameObject;
    void MarkDead() { token_->alive = false; }
    std::shared_ptr<LifeToken> token_;
    bool destroyRequested_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p), token_(p ? p->lifeToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : p_(o.get()), token_(o.get() ? o.get()->lifeToken() : nullptr) {}

    T* get() const { return (token_ && token_->alive) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        p_ = nullptr;
        token_.reset();
    }

private:
    T* p_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace tv
