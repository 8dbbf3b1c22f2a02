#pragma once
// Waiting routines and delayed or repeating calls by name, per device.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tv {

class Component;
class GameObject;
class Device;

class Scheduler {
public:
    explicit Scheduler(Device& device) : device_(device) {}
    ~Scheduler();

    void Start(Component* owner, Routine routine, std::string_view name);
    void Stop(const Component* owner, std::string_view name);
    void StopAll(const Component* owner);
    // Ends the routines of every component of the object (it was deactivated or destroyed).
    void StopAllOn(const GameObject* go);
    void StopEverything();
    size_t running() const;

    void Invoke(Component* owner, std::string_view method, double first, double repeat);
    void CancelInvoke(const Component* owner, std::string_view method);
    bool IsInvoking(const Component* owner, std::string_view method) const;

    // The routines phase of the frame.
    void Run();

private:
    struct Entry {
        Ref<Component> owner;
        const Component* ownerRaw;
        std::string name;
        Routine::Handle handle;
        int64_t startFrame;
        bool stopped = false;
        bool running = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerRaw;
        std::string method;
        double due;
        double repeat;  // < 0: once
        bool cancelled = false;
    };
    void Resume(Entry& e);
    bool Due(const Entry& e) const;
    void Sweep();

    Device& device_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    int depth_ = 0;
};

}  // namespace tv
