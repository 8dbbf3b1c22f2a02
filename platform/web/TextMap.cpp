/*
 * Reads a flat JSON object into a map by listening to parser events instead of building a
 * document. ParseTextMap runs the parser over a FlatObject, which fills its map as keys and texts
 * arrive and refuses any other event with a reason. The map is handed out only after the whole
 * input has passed; otherwise the caller gets the reason. ReadTextMap wraps this for callers
 * content with a logged error and an empty optional.
 */
#include "platform/web/TextMap.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace tv::web {

namespace {

// Accepts exactly one flat object of texts; every other event stops the parse.
class FlatObject : public nlohmann::json_sax<nlohmann::json> {
public:
    TextMap map;
    std::string error;

    bool null() override { return Reject("a value is null"); }
    bool boolean(bool) override { return Reject("a value is true or false"); }
    bool number_integer(number_integer_t) override { return Reject("a value is a number"); }
    bool number_unsigned(number_unsigned_t) override { return Reject("a value is a number"); }
    bool number_float(number_float_t, const string_t&) override { return Reject("a value is a number"); }
    bool binary(binary_t&) override { return Reject("a value is binary"); }
    // A text counts only inside the root object and after a key, so a bare "abc" as the whole
    // input is refused as "not an object".
    bool string(string_t& val) override {
        if (depth_ != 1 || !haveKey_) return Reject("not an object");
        map[key_] = std::move(val);  // a repeated key keeps its last value
        haveKey_ = false;
        return true;
    }
    bool start_object(std::size_t) override {
        if (depth_ != 0 || seenRoot_) return Reject("a value is an object");
        depth_ = 1;
        seenRoot_ = true;
        return true;
    }
    bool key(string_t& val) override {
        key_ = std::move(val);
        haveKey_ = true;
        return true;
    }
    bool end_object() override {
        depth_ = 0;
        return true;
    }
    bool start_array(std::size_t) override { return Reject(depth_ == 0 ? "not an object" : "a value is a list"); }
    bool end_array() override { return Reject("a value is a list"); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        return Reject("not JSON (at byte " + std::to_string(position) + ")");
    }

private:
    // Returning false tells the parser to stop. The first reason is kept, so a later event can't
    // replace it.
    bool Reject(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    int depth_ = 0;
    bool seenRoot_ = false;
    bool haveKey_ = false;
    std::string key_;
};

}  // namespace

Result<TextMap> ParseTextMap(std::string_view json) {
    FlatObject sax;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(json.begin(), json.end(), &sax);
    } catch (...) {
        // The handler never throws; this only guards the library's own failures.
        ok = false;
    }
    // A failure without a recorded reason, such as an exception caught above, still needs a text,
    // hence the fallback. An empty object passes and gives an empty map.
    if (!ok || !sax.error.empty()) return Fail(sax.error.empty() ? "not JSON" : sax.error);
    return std::move(sax.map);
}

std::optional<TextMap> ReadTextMap(std::string_view json) {
    auto r = ParseTextMap(json);
    if (!r) {
        LogError("JSON text map: " + r.error());
        return std::nullopt;
    }
    return std::move(r).value();
}

}  // namespace tv::web
