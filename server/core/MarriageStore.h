#pragma once
// Marriages as stored: an approval per character naming whom he may marry (bought at the priest),
// and a marriage as one row per partner. Buying an approval takes its fee in the same transaction
// that writes it; a wedding uses both approvals and writes both rows at once; a divorce takes its
// fee and removes both rows at once.

#include "server/core/Database.h"
#include "server/core/ItemLedger.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace TarnelServer {

/// A stored character as the priest looks him up by name.
struct MarriageCandidate {
    int64_t Id = 0;
    int64_t AccountId = 0;
    std::string Name;
};

struct MarriageRecord {
    int64_t Partner = 0;
    std::string PartnerName;
    int64_t MarriedAt = 0;  ///< seconds since the epoch
};

class IMarriageStore {
public:
    virtual ~IMarriageStore() = default;
    /// The character of the name in any letter case. Throws TDatabaseError when the read failed.
    virtual std::optional<MarriageCandidate> FindCandidate(const std::string& name) = 0;
    /// The character's marriage, or none. Throws TDatabaseError when the read failed.
    virtual std::optional<MarriageRecord> MarriageOf(int64_t character) = 0;
    /// Whom the character's approval names, or none. Throws TDatabaseError when the read failed.
    virtual std::optional<int64_t> ApprovalOf(int64_t character) = 0;
    /// The approval (replacing an older one) with every transfer paying for it, in one
    /// transaction; false when anything failed, and then nothing changed.
    virtual bool Approve(int64_t character, int64_t partner, int64_t at,
                         std::span<const ItemTransfer> fee) = 0;
    /// Both rows of the marriage written and both approvals used, in one transaction; false when
    /// anything failed (either already married), and then nothing changed.
    virtual bool Marry(int64_t first, int64_t second, int64_t at) = 0;
    /// Both rows of the marriage removed with every transfer paying for it, in one transaction;
    /// false when anything failed, and then nothing changed.
    virtual bool Divorce(int64_t first, int64_t second, std::span<const ItemTransfer> fee) = 0;
};

class TMarriageStore : public IMarriageStore {
public:
    TMarriageStore(TDatabase& db, TItemLedger& ledger) : Db(db), Ledger(ledger) {}
    std::optional<MarriageCandidate> FindCandidate(const std::string& name) override;
    std::optional<MarriageRecord> MarriageOf(int64_t character) override;
    std::optional<int64_t> ApprovalOf(int64_t character) override;
    bool Approve(int64_t character, int64_t partner, int64_t at,
                 std::span<const ItemTransfer> fee) override;
    bool Marry(int64_t first, int64_t second, int64_t at) override;
    bool Divorce(int64_t first, int64_t second, std::span<const ItemTransfer> fee) override;

private:
    TDatabase& Db;
    TItemLedger& Ledger;
};

/// The partner's name of a character, empty when he is not married (message 12's partner).
std::string LoadPartnerName(TDatabase& db, int64_t character);

}  // namespace TarnelServer
