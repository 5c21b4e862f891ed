// The per-address memory on a clock the test moves: what the end-to-end tests cannot wait for.
#include "server/address_book.h"

#include <gtest/gtest.h>

namespace va {
namespace {

TEST(AddressBook, ThreeWrongGuessesLockTheAddressOutUntilAMinuteAfterTheFirst) {
    AddressBook book;
    const uint32_t address = 0x0100007f;
    uint32_t wait = 0;
    for (uint32_t t : {1000u, 2000u, 3000u}) {
        ASSERT_TRUE(book.mayGuess(address, t, wait)) << t;
        book.guessedWrong(address, t);
    }
    EXPECT_FALSE(book.mayGuess(address, 3001, wait));
    EXPECT_EQ(wait, 57999u);
    EXPECT_TRUE(book.mayGuess(0x0200007f, 3001, wait));  // another address guesses on its own
    EXPECT_FALSE(book.mayGuess(address, 60999, wait));
    EXPECT_TRUE(book.mayGuess(address, 61000, wait));
    book.guessedWrong(address, 61000);  // then one a minute
    EXPECT_FALSE(book.mayGuess(address, 61001, wait));
    EXPECT_EQ(wait, 59999u);
    book.guessedRight(address);  // it knows the password: its wrong ones are forgiven
    EXPECT_TRUE(book.mayGuess(address, 61001, wait));
}

// Many addresses, each within its own three a minute, cannot make up for each other: after
// kGlobalGuesses wrong ones in a minute nobody's password is judged until that minute is over.
TEST(AddressBook, AllAddressesTogetherHaveABudgetOfWrongGuesses) {
    AddressBook book;
    uint32_t wait = 0;
    int exhausted = 0;
    for (int i = 0; i < AddressBook::kGlobalGuesses; ++i) {
        const uint32_t address = 0x0a000000u + uint32_t(i);
        ASSERT_TRUE(book.mayGuess(address, 1000 + uint32_t(i), wait)) << i;
        exhausted += book.guessedWrong(address, 1000 + uint32_t(i));
    }
    EXPECT_EQ(exhausted, 1);  // one line to the operator
    const uint32_t fresh = 0x0b000000u;
    EXPECT_FALSE(book.mayGuess(fresh, 2000, wait));
    EXPECT_EQ(wait, 59000u);  // until the first of them is a minute old
    EXPECT_TRUE(book.mayGuess(fresh, 61000, wait));
}

TEST(AddressBook, JoinsAndLeavesComeInABurstThenOneEveryFewSeconds) {
    AddressRecord record;
    int allowed = 0;
    for (int i = 0; i < 100; ++i) allowed += AddressBook::mayAnnounceComing(record, 5000);
    EXPECT_EQ(allowed, int(AddressBook::kJoinBurst));
    EXPECT_FALSE(AddressBook::mayAnnounceComing(record, 5000 + AddressBook::kJoinLineMs - 1));
    EXPECT_TRUE(AddressBook::mayAnnounceComing(record, 5000 + AddressBook::kJoinLineMs));
    EXPECT_FALSE(AddressBook::mayAnnounceComing(record, 5000 + AddressBook::kJoinLineMs));
}

TEST(AddressBook, ARefusalIsAnnouncedOnceInAQuietTimeAndFewAreForAllAddresses) {
    AddressBook book;
    AddressRecord record, other, third;
    EXPECT_TRUE(book.mayAnnounceRefusal(record, 100));
    EXPECT_FALSE(book.mayAnnounceRefusal(record, 100 + AddressBook::kRefusalQuietMs - 1));
    EXPECT_TRUE(book.mayAnnounceRefusal(record, 100 + AddressBook::kRefusalQuietMs));
    const uint32_t later = 100 + AddressBook::kRefusalQuietMs;
    EXPECT_FALSE(book.mayAnnounceRefusal(other, later + AddressBook::kAnyRefusalQuietMs - 1));
    EXPECT_TRUE(book.mayAnnounceRefusal(other, later + AddressBook::kAnyRefusalQuietMs));
    EXPECT_FALSE(book.mayAnnounceRefusal(third, later + AddressBook::kAnyRefusalQuietMs));
}

// Wrong passwords are not kept in the records: many new addresses cannot push them out.
TEST(AddressBook, AFullBookForgetsTheAddressesSeenLeastRecentlyButNotTheirWrongPasswords) {
    AddressBook book;
    const auto votedAt = [&](uint32_t address, uint32_t now) {
        return book.record(address, now).cooldowns.wait(Cooldowns::kVote, 0) != 0;
    };
    for (int i = 0; i < AddressBook::kFreeGuesses; ++i) book.guessedWrong(0, 0);
    for (uint32_t address = 0; address < AddressBook::kCapacity; ++address)
        book.record(address, address).cooldowns.start(Cooldowns::kVote, 0, 1000);
    book.record(AddressBook::kCapacity, AddressBook::kCapacity);
    EXPECT_LE(book.size(), AddressBook::kCapacity);
    EXPECT_TRUE(votedAt(AddressBook::kCapacity - 1, 5000));  // recent: kept
    EXPECT_FALSE(votedAt(0, 5000));                          // oldest: gone
    uint32_t wait = 0;
    EXPECT_FALSE(book.mayGuess(0, 5000, wait));  // but its wrong passwords still count
}

}  // namespace
}  // namespace va
