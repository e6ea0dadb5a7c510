/*
 * Turns a ShardNote into a tab-separated ASCII payload and back, and joins buses inside one
 * process through TLocalShardHub. EncodeShardNote writes the version, sender, kind and fields,
 * percent-escaping every byte outside printable ASCII and every '%'. DecodeShardNote splits on
 * tabs, unescapes each part and rejects bad escapes, raw control or high bytes, a wrong version, a
 * bad shard name or an empty kind. A local bus encodes each published note once and queues the
 * payload for every other bus. Receive decodes the queue and logs what fails, so local shards run
 * the same checks as the database route.
 */
#include "server/core/ShardBus.h"

#include "server/core/Log.h"
#include "server/core/ServerSettings.h"

#include <algorithm>

namespace TarnelServer {

namespace {

// The first part of every payload; DecodeShardNote refuses any other value.
constexpr std::string_view kVersion = "s1";
constexpr char kSeparator = '\t';

// Tab, other control bytes, DEL, bytes from 0x80 and '%' itself fail this test and must travel as
// %XX.
bool TravelsAsIs(unsigned char c) { return c >= 32 && c < 127 && c != '%'; }

// Appends rather than replaces, so the encoder can build one payload part after part. For example,
// a tab becomes "%09" and byte 0xE9 becomes "%E9".
void Escape(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (TravelsAsIs(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

// Only the uppercase digits that Escape writes are accepted, so "%e9" counts as a bad escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The inverse of Escape. It fails on any raw byte that Escape would have escaped and on a '%' that
// is not followed by two hex digits.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '%') {
            if (!TravelsAsIs(c)) return false;
            out += static_cast<char>(c);
            continue;
        }
        // Each index is checked against the size first, so "%4" at the end of a part gives low =
        // -1 and a failure instead of a read past the end.
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        // For example, "%E9" gives 14 * 16 + 9 = 233.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

}  // namespace

std::optional<std::string> EncodeShardNote(const ShardNote& note) {
    std::string out(kVersion);
    for (std::string_view part : {std::string_view(note.From), std::string_view(note.Kind)}) {
        out += kSeparator;
        Escape(out, part);
    }
    for (const std::string& field : note.Fields) {
        out += kSeparator;
        Escape(out, field);
        // Checking inside the loop stops early on a long field list. The check after the loop
        // covers a note with no fields whose sender and kind alone are too long.
        if (out.size() > kMaxShardPayload) return std::nullopt;
    }
    if (out.size() > kMaxShardPayload) return std::nullopt;
    return out;
}

std::optional<ShardNote> DecodeShardNote(std::string_view payload, std::string& error) {
    // The length is checked before any unescaping, so an oversized payload costs no parsing.
    if (payload.size() > kMaxShardPayload) {
        error = "a note of " + std::to_string(payload.size()) + " bytes";
        return std::nullopt;
    }
    std::vector<std::string> parts;
    // A part runs up to the next tab or to the end. An empty payload yields one empty part, and a
    // trailing tab yields a final empty field.
    for (size_t start = 0;;) {
        const size_t end = payload.find(kSeparator, start);
        std::string part;
        if (!Unescape(payload.substr(start, end == std::string_view::npos ? end : end - start),
                      part)) {
            error = "a note with a bad escape or byte";
            return std::nullopt;
        }
        parts.push_back(std::move(part));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // At least version, sender and kind are needed; for example, "s1\tA" has only two parts and is
    // refused here.
    if (parts.size() < 3 || parts[0] != kVersion) {
        error = "a note of another version";
        return std::nullopt;
    }
    if (!IsValidShardName(parts[1])) {
        error = "a note from a shard without a valid name";
        return std::nullopt;
    }
    if (parts[2].empty()) {
        error = "a note without a kind";
        return std::nullopt;
    }
    ShardNote note{std::move(parts[1]), std::move(parts[2]), {}};
    // Everything after the kind becomes a field, in order and possibly empty; parts are moved, not
    // copied.
    note.Fields.assign(std::make_move_iterator(parts.begin() + 3),
                       std::make_move_iterator(parts.end()));
    return note;
}

class TLocalShardHub::TBus : public IShardBus {
public:
    // Registers with the hub at once and unregisters in the destructor. The hub therefore has to
    // outlive every bus it handed out, since each bus keeps a reference to it.
    TBus(TLocalShardHub& hub, std::string shard) : Hub(hub), Name(std::move(shard)) {
        Hub.Buses.push_back(this);
    }
    ~TBus() override { std::erase(Hub.Buses, this); }

    const std::string& Shard() const override { return Name; }
    bool Publish(ShardNote note) override {
        // Whatever sender the caller set is overwritten, so a note always names the shard of the
        // bus that published it.
        note.From = Name;
        // Through the payload, so the hub's shards see exactly what the database would carry.
        std::optional<std::string> payload = EncodeShardNote(note);
        if (!payload) return false;
        // Each other bus gets its own copy of the same payload, and the publisher never hears its
        // own note.
        for (TBus* bus : Hub.Buses)
            if (bus != this) bus->Inbox.push_back(*payload);
        return true;
    }
    ShardMail Receive() override {
        ShardMail mail;
        // Only the first Receive reports Joined; a local bus never loses its connection, so later
        // calls report false.
        mail.Joined = !Announced;
        Announced = true;
        for (const std::string& payload : Inbox) {
            std::string error;
            if (auto note = DecodeShardNote(payload, error))
                mail.Notes.push_back(std::move(*note));
            else
                LogLine("shards: ignored " + error);
        }
        Inbox.clear();
        return mail;
    }

private:
    TLocalShardHub& Hub;
    std::string Name;
    std::vector<std::string> Inbox;
    bool Announced = false;
};

std::unique_ptr<IShardBus> TLocalShardHub::Join(const std::string& shard) {
    return std::make_unique<TBus>(*this, shard);
}

}  // namespace TarnelServer
