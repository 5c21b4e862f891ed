// The per-address memory on a clock the test moves: what the end-to-end tests cannot wait for.
#include "server/address_book.h"

#include <gtest/gtest.h>

namespace va {
namespace {

TEST(AddressBook, ThreeWrongGuessesLockTheAddressOutUntilTheirMinuteIsOver) {
    AddressBook book;
    AddressRecord& record = book.record(0x0100007f, 1000);
    uint32_t wait = 0;
    for (uint32_t t : {1000u, 2000u, 3000u}) {
        ASSERT_TRUE(book.mayGuess(record, t, wait)) << t;
        book.guessedWrong(record, t);
    }
    EXPECT_FALSE(book.mayGuess(record, 3001, wait));
    EXPECT_EQ(wait, 57999u);
    EXPECT_FALSE(book.mayGuess(record, 60999, wait));
    EXPECT_TRUE(book.mayGuess(record, 61000, wait));
    book.guessedWrong(record, 61000);  // a new minute begins with this one
    EXPECT_TRUE(book.mayGuess(record, 61001, wait));
    AddressBook::guessedRight(record);
    EXPECT_EQ(record.wrongGuesses, 0);
}

// Many addresses, each within its own three a minute, cannot make up for each other: after
// kGlobalGuesses wrong ones in a minute nobody's password is judged until that minute is over.
TEST(AddressBook, AllAddressesTogetherHaveABudgetOfWrongGuesses) {
    AddressBook book;
    uint32_t wait = 0;
    int exhausted = 0;
    for (int i = 0; i < AddressBook::kGlobalGuesses; ++i) {
        AddressRecord& record = book.record(0x0a000000u + uint32_t(i), 1000);
        ASSERT_TRUE(book.mayGuess(record, 1000 + uint32_t(i), wait)) << i;
        exhausted += book.guessedWrong(record, 1000 + uint32_t(i));
    }
    EXPECT_EQ(exhausted, 1);  // one line to the operator
    AddressRecord& fresh = book.record(0x0b000000u, 2000);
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

TEST(AddressBook, AFullBookForgetsTheAddressesSeenLeastRecently) {
    AddressBook book;
    for (uint32_t address = 0; address < AddressBook::kCapacity; ++address)
        book.record(address, address).wrongGuesses = 3;
    book.record(AddressBook::kCapacity, AddressBook::kCapacity);
    EXPECT_LE(book.size(), AddressBook::kCapacity);
    EXPECT_EQ(book.record(AddressBook::kCapacity - 1, 5000).wrongGuesses, 3);  // recent: kept
    EXPECT_EQ(book.record(0, 5000).wrongGuesses, 0);                           // oldest: gone
}

}  // namespace
}  // namespace va
