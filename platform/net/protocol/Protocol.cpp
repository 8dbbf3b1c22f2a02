/*
 * Turns messages into frames and back. Each message lists its members once in Fields; Writer and
 * Reader are both passed through that list, so its order is the wire layout for both directions.
 * Encode fills the header once the payload is written, while Decode checks the header first,
 * creates the message type it names and lets Reader fill it. Reader keeps its first error, which
 * Decode turns into a failed result.
 */
#include "platform/net/protocol/Protocol.h"

#include <cstring>
#include <type_traits>

namespace tv::net {
namespace {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

class Writer {
public:
    std::vector<std::uint8_t> out;

    void Raw(const void* p, std::size_t n) {
        auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    template <class U>
    void Uint(U v) {
        // Lowest byte first on any host: a 16-bit 0x0102 goes out as 02 01.
        for (std::size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Count(std::size_t n) { Uint(static_cast<std::uint16_t>(n)); }

    void operator()(const bool& v) { out.push_back(v ? 1 : 0); }
    void operator()(const std::uint8_t& v) { out.push_back(v); }
    void operator()(const std::uint16_t& v) { Uint(v); }
    // Going through the unsigned type keeps the bit pattern, so -1 is written as four ff bytes and
    // Reader casts it back.
    void operator()(const std::int32_t& v) { Uint(static_cast<std::uint32_t>(v)); }
    void operator()(const std::int64_t& v) { Uint(static_cast<std::uint64_t>(v)); }
    void operator()(const float& v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Uint(bits);
    }
    void operator()(const Target& v) { out.push_back(static_cast<std::uint8_t>(v)); }
    void operator()(const std::string& s) {
        Count(s.size());
        Raw(s.data(), s.size());
    }
    void operator()(const std::pair<std::string, std::string>& p) { (*this)(p.first), (*this)(p.second); }
    void operator()(const Value& v) {
        // The kind byte is the index of the alternative in Value, so reordering Value changes the
        // wire format and must be matched by the cases in Reader.
        out.push_back(static_cast<std::uint8_t>(v.index()));
        std::visit([this](const auto& x) { (*this)(x); }, v);
    }
    template <class T>
    void operator()(const std::vector<T>& items) {
        Count(items.size());
        for (const T& item : items) (*this)(item);
    }
    // Takes any type with a Fields method, including those that inherit it, such as CreateFailed.
    template <class T>
    requires requires(T t) {
        t.Fields([](auto&) {});
    }
    void operator()(const T& record) {
        // Fields is not const because Reader fills records through it. The cast is harmless here,
        // as the lambda sees each field as const.
        const_cast<T&>(record).Fields([this](const auto& field) { (*this)(field); });
    }
};

// Reads fields in place; the first failure sticks and every later read is a no-op.
class Reader {
public:
    Reader(std::span<const std::uint8_t> in, const Limits& limits) : in_(in), limits_(limits) {}

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    bool AtEnd() const { return pos_ == in_.size(); }
    void Fail(const char* why) {
        // Later errors are mostly results of the first, so only the first is kept.
        if (error_.empty()) error_ = why;
    }

    template <class U>
    U Uint() {
        // pos_ never passes the end, so the subtraction cannot wrap. After a failure each read
        // gives 0 and does not move.
        if (Failed() || in_.size() - pos_ < sizeof(U)) {
            Fail("truncated");
            return 0;
        }
        U v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            v |= static_cast<U>(static_cast<U>(in_[pos_ + i]) << (8 * i));
        pos_ += sizeof(U);
        return v;
    }
    // A count is checked against its bound and against the bytes left before anything is reserved.
    std::size_t Count(std::size_t bound, std::size_t minItemSize) {
        std::size_t n = Uint<std::uint16_t>();
        if (n > bound) Fail("count over limit");
        // Sixteen strings need at least 32 bytes for their own counts, so a count of 16 with 20
        // bytes left fails here, before the caller resizes its list.
        if (!Failed() && n * minItemSize > in_.size() - pos_) Fail("truncated");
        return Failed() ? 0 : n;
    }

    void operator()(bool& v) {
        std::uint8_t b = Uint<std::uint8_t>();
        // Only 0 and 1 are accepted, so each bool has a single encoding.
        if (b > 1) Fail("bad bool");
        v = b == 1;
    }
    void operator()(std::uint8_t& v) { v = Uint<std::uint8_t>(); }
    void operator()(std::uint16_t& v) { v = Uint<std::uint16_t>(); }
    void operator()(std::int32_t& v) { v = static_cast<std::int32_t>(Uint<std::uint32_t>()); }
    void operator()(std::int64_t& v) { v = static_cast<std::int64_t>(Uint<std::uint64_t>()); }
    void operator()(float& v) {
        std::uint32_t bits = Uint<std::uint32_t>();
        std::memcpy(&v, &bits, 4);
    }
    void operator()(Target& v) {
        std::uint8_t b = Uint<std::uint8_t>();
        // Listed must stay the highest Target for this range check to hold.
        if (b > static_cast<std::uint8_t>(Target::Listed)) Fail("bad target");
        v = static_cast<Target>(b);
    }
    void operator()(std::string& s) {
        std::size_t n = Count(limits_.maxText, 1);
        if (Failed()) return;
        // Count has already made sure that n bytes remain.
        s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
    }
    void operator()(std::pair<std::string, std::string>& p) { (*this)(p.first), (*this)(p.second); }
    void operator()(Value& v) {
        std::uint8_t kind = Uint<std::uint8_t>();
        switch (kind) {
            case 0:
                // The alternative is made active first, so that std::get returns a reference
                // Reader can fill in place.
                v.emplace<0>(), (*this)(std::get<0>(v));
                break;
            case 1:
                v.emplace<1>(), (*this)(std::get<1>(v));
                break;
            case 2:
                v.emplace<2>(), (*this)(std::get<2>(v));
                break;
            case 3:
                v.emplace<3>(), (*this)(std::get<3>(v));
                break;
            case 4:
                v.emplace<4>(), (*this)(std::get<4>(v));
                break;
            default:
                Fail("bad value kind");
        }
    }
    template <class T>
    void operator()(std::vector<T>& items) {
        std::size_t n = Count(BoundFor(items), MinSize<T>());
        // On failure n is 0, which leaves the list empty.
        items.resize(n);
        for (T& item : items) {
            if (Failed()) break;
            (*this)(item);
        }
    }
    template <class T>
    requires requires(T t) {
        t.Fields([](auto&) {});
    }
    void operator()(T& record) {
        record.Fields([this](auto& field) { (*this)(field); });
    }

private:
    // For these list types the plain overloads win over the template, which gives the other lists
    // maxList.
    std::size_t BoundFor(const Args&) const { return limits_.maxArgs; }
    std::size_t BoundFor(const Props&) const { return limits_.maxProps; }
    std::size_t BoundFor(const std::vector<RoomEntry>&) const { return limits_.maxRooms; }
    std::size_t BoundFor(const std::vector<PlayerEntry>&) const { return limits_.maxPlayers; }
    template <class T>
    std::size_t BoundFor(const std::vector<T>&) const {
        return limits_.maxList;
    }
    template <class T>
    static constexpr std::size_t MinSize() {
        // These are lower bounds on the encoded size, not exact sizes: a string has at least its
        // two-byte count. Too low a value only delays the truncation error to the item reads; too
        // high a value would reject valid lists.
        if constexpr (std::is_same_v<T, std::string>) return 2;
        if constexpr (std::is_same_v<T, std::int32_t>) return 4;
        return 1;
    }

    std::span<const std::uint8_t> in_;
    // Held by reference, so the limits must outlive the Reader.
    const Limits& limits_;
    std::size_t pos_ = 0;
    std::string error_;
};

// Turns a runtime index into a compile-time one by trying I = 0, 1, 2 and so on. An index past the
// last alternative returns false and leaves the message as it was.
template <std::size_t I = 0>
bool Emplace(Message& m, std::size_t index) {
    if constexpr (I < std::variant_size_v<Message>) {
        if (index == I) {
            m.emplace<I>();
            return true;
        }
        return Emplace<I + 1>(m, index);
    }
    return false;
}

}  // namespace

std::vector<std::uint8_t> Encode(const Message& message) {
    Writer w;
    // Leaves room for the header, whose length field is known only after the payload is written.
    w.out.resize(kFrameHeaderSize);
    std::visit([&w](const auto& m) { w(m); }, message);
    auto payload = static_cast<std::uint32_t>(w.out.size() - kFrameHeaderSize);
    // SetNickname has index 1, so with the nickname "Bob" the type byte is 2 and the payload is 5
    // bytes, two for the count and three for the text: 02 05 00 00 00 03 00 42 6f 62.
    w.out[0] = static_cast<std::uint8_t>(message.index() + 1);
    for (int i = 0; i < 4; ++i) w.out[1 + i] = static_cast<std::uint8_t>(payload >> (8 * i));
    // A member of a local is not moved implicitly, so without std::move the buffer would be
    // copied.
    return std::move(w.out);
}

tv::Result<Message> Decode(std::span<const std::uint8_t> frame, const Limits& limits) {
    if (frame.size() < kFrameHeaderSize) return tv::Fail("frame shorter than its header");
    if (frame.size() > limits.maxMessage) return tv::Fail("frame over the size limit");
    std::uint32_t payload = 0;
    for (int i = 0; i < 4; ++i) payload |= static_cast<std::uint32_t>(frame[1 + i]) << (8 * i);
    // The header must account for the frame exactly, neither short nor long.
    if (payload != frame.size() - kFrameHeaderSize) return tv::Fail("frame length does not match");
    Message m;
    // Type bytes 1 (Hello) to 18 (CallDelivery) are known; 0 and 19 upwards are refused.
    if (frame[0] == 0 || !Emplace(m, frame[0] - 1u)) return tv::Fail("unknown message type");
    Reader r(frame.subspan(kFrameHeaderSize), limits);
    std::visit([&r](auto& body) { r(body); }, m);
    // Bytes left over after the last field are an error too, so a longer layout is not silently
    // accepted.
    if (!r.Failed() && !r.AtEnd()) r.Fail("trailing bytes");
    if (r.Failed()) return tv::Fail(std::string("malformed ") + MessageName(m) + ": " + r.Error());
    return m;
}

const char* MessageName(const Message& message) {
    static constexpr const char* kNames[] = {
        "Hello",         "SetNickname", "ListRooms",     "CreateRoom",      "JoinRoom",     "LeaveRoom",
        "SendCall",      "Welcome",     "RoomList",      "Joined",          "CreateFailed", "JoinFailed",
        "PlayerEntered", "PlayerLeft",  "MasterChanged", "NicknameChanged", "LeftRoom",     "CallDelivery"};
    // Catches a missing name but not a wrong order; names must follow the variant.
    static_assert(std::size(kNames) == std::variant_size_v<Message>);
    return kNames[message.index()];
}

}  // namespace tv::net
