#pragma once
// The developer console: one command per line, "#" starts a comment. It drives a device from a
// script, standard input or the in-game overlay. A failing command says what failed.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace tv {

class Device;
class GameObject;

class Console {
public:
    using Handler = std::function<Result<void>(Console&, const std::vector<std::string>& args)>;

    // Subsystems add their commands at start-up ("tap", "touch", "net" ...). args[0] is the name.
    static void RegisterCommand(const std::string& name, Handler handler, const std::string& help = {});

    // Errors of scripts go to `err` (the apps pass standard error); without it, to `out`.
    Console(Device& device, std::ostream& out);
    Console(Device& device, std::ostream& out, std::ostream& err);

    Device& device() { return device_; }
    void Print(std::string_view line);

    Result<void> Execute(std::string_view line);
    // Runs until the end, `quit` or the first failure. Returns the exit status (0 or 1).
    int RunScript(std::istream& in, const std::string& origin);
    bool quitRequested() const { return quit_; }

    // The raw text of the current line from argument `i` on (values with blanks, log texts).
    std::string Rest(size_t i) const;

    // "A/B/C" among active objects, else from a root through inactive children too.
    GameObject* FindObject(std::string_view path) const;

    static std::vector<std::string> Tokenize(std::string_view line, std::vector<size_t>* starts = nullptr);
    struct Registered;

private:
    Device& device_;
    std::ostream& out_;
    std::ostream& err_;
    std::string line_;
    std::vector<size_t> starts_;
    bool quit_ = false;
};

// Text form of a field value for the console: texts bare, numbers shortest, lists as JSON.
std::string FieldText(const std::string& json);

}  // namespace tv
