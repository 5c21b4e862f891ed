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
        ASSERT_TRUE(AddressBook::mayGuess(record, t, wait)) << t;
        AddressBook::guessedWrong(record, t);
    }
    EXPECT_FALSE(AddressBook::mayGuess(record, 3001, wait));
    EXPECT_EQ(wait, 57999u);
    EXPECT_FALSE(AddressBook::mayGuess(record, 60999, wait));
    EXPECT_TRUE(AddressBook::mayGuess(record, 61000, wait));
    AddressBook::guessedWrong(record, 61000);  // a new minute begins with this one
    EXPECT_TRUE(AddressBook::mayGuess(record, 61001, wait));
    AddressBook::guessedRight(record);
    EXPECT_EQ(record.wrongGuesses, 0);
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

TEST(AddressBook, ARefusalIsAnnouncedOnceInAQuietTime) {
    AddressRecord record;
    EXPECT_TRUE(AddressBook::mayAnnounceRefusal(record, 100));
    EXPECT_FALSE(AddressBook::mayAnnounceRefusal(record, 100 + AddressBook::kRefusalQuietMs - 1));
    EXPECT_TRUE(AddressBook::mayAnnounceRefusal(record, 100 + AddressBook::kRefusalQuietMs));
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
