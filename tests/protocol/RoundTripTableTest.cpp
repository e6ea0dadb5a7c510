// One typed table over both message lists: every struct writes each of its samples and reads it
// back unchanged, using exactly its body; a struct whose Read reports a short body refuses every
// cut of it, or keeps no more of it than its samples allow. A struct listed without samples fails
// here by name.

#include "protocol/catalogue.h"
#include "protocol/client_messages.h"
#include "protocol/server_messages.h"

#include "MessageTestSupport.h"
#include "samples/AllSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

template <typename Tuple>
struct TypesOf;
template <typename... All>
struct TypesOf<std::tuple<All...>> {
    using Type = ::testing::Types<All...>;
};

using EveryMessage =
    TypesOf<decltype(std::tuple_cat(std::declval<Server::AllMessages>(), std::declval<Client::AllMessages>()))>::Type;

template <typename M>
constexpr bool kFromServer = std::is_same_v<std::remove_cv_t<decltype(M::kType)>, ServerType>;

struct MessageName {
    template <typename M>
    static std::string GetName(int) {
        const uint8_t type = TypeByte(M::kType);
        const MessageInfo* info = kFromServer<M> ? FindServerMessage(type) : FindClientMessage(type);
        return std::string(kFromServer<M> ? "Server" : "Client") + std::to_string(type) + "_" +
               (info ? info->Identifier : "Unknown");
    }
};

// Where to cut a body: everywhere in a short one. A long one is cut everywhere inside its first
// fields and its last ones and at a spread between: its counts and lengths disagree with a cut the
// same way wherever in the middle it falls, and every cut of a body of megabytes would take hours.
std::vector<size_t> CutSizes(size_t length) {
    constexpr size_t kEveryCutUpTo = 1024, kHead = 64, kTail = 8, kSpread = 8;
    std::vector<size_t> sizes;
    if (length <= kEveryCutUpTo) {
        for (size_t size = 0; size < length; ++size) sizes.push_back(size);
        return sizes;
    }
    for (size_t size = 0; size < kHead; ++size) sizes.push_back(size);
    for (size_t i = 1; i <= kSpread; ++i) sizes.push_back(kHead + (length - kHead - kTail) * i / (kSpread + 1));
    for (size_t size = length - kTail; size < length; ++size) sizes.push_back(size);
    return sizes;
}

template <typename M, typename... Context>
void RoundTrip(const M& sent, const Context&... context) {
    TBitStream body;
    sent.Write(body, context...);
    EXPECT_EQ(body.WriteBitCount(), 0) << "Write must end on a byte boundary";
    const std::vector<uint8_t> bytes = body.ReadAll();

    TBitStream in;
    Fill(in, bytes);
    M received;
    EXPECT_TRUE(ReadMessage(received, in, context...));
    EXPECT_TRUE(received == sent) << "read back differs";
    in.AlignRead();
    EXPECT_EQ(in.GetPosition(), static_cast<int64_t>(bytes.size())) << "Read and Write disagree on the body's length";

    // A Read without a result takes any body (zero bits past the end); the others refuse a cut,
    // unless the samples name the part of a cut body the struct keeps (AcceptsCut).
    if constexpr (!std::is_void_v<decltype(received.Read(in, context...))>) {
        for (size_t size : CutSizes(bytes.size())) {
            M cut;
            const bool accepted = Decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size), cut, context...);
            if constexpr (requires { Samples<M>::AcceptsCut(size, sent, cut); }) {
                if (accepted) {
                    EXPECT_TRUE(Samples<M>::AcceptsCut(size, sent, cut))
                        << "a body cut to " << size << " of " << bytes.size() << " bytes read more than it holds";
                }
            } else {
                EXPECT_FALSE(accepted) << "a body cut to " << size << " of " << bytes.size() << " bytes was accepted";
            }
        }
    }
}

template <typename M>
class RoundTripTable : public ::testing::Test {};

TYPED_TEST_SUITE(RoundTripTable, EveryMessage, MessageName);

TYPED_TEST(RoundTripTable, EverySampleComesBackWhole) {
    int samples = 0;
    Samples<TypeParam>::Each([&](const TypeParam& message, const auto&... context) {
        SCOPED_TRACE("sample " + std::to_string(samples));
        ++samples;
        RoundTrip(message, context...);
    });
    EXPECT_GT(samples, 0) << "listed without samples";
}

}  // namespace
