#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileError.h"
#include "FstTokenReader.h"
#include "RowName.h"
#include "ScratchFolder.h"

namespace {

// Integers read one after the other from a file of the given bytes.
std::vector<int> ReadInts(const std::string& bytes, int count) {
    ScratchFolder dir;
    FstTokenReader reader;
    EXPECT_EQ(reader.Open(dir.Write("tokens", bytes)), 1);
    std::vector<int> values;
    for (int k = 0; k < count; ++k)
        values.push_back(reader.ReadInt());
    return values;
}

std::string Spaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

struct TokenRow {
    const char* name;
    std::string bytes;
    std::vector<int> values;
};

class TokenTest : public testing::TestWithParam<TokenRow> {};

TEST_P(TokenTest, ReadsTheValuesInOrder) {
    const TokenRow& row = GetParam();
    EXPECT_EQ(ReadInts(row.bytes, static_cast<int>(row.values.size())), row.values);
}

INSTANTIATE_TEST_SUITE_P(Rows, TokenTest, testing::Values(
    TokenRow{"SpaceLfCrSeparate", "1 2\n3\r4\r\n\n  5", {1, 2, 3, 4, 5}},
    // a tab is part of the token: 1<tab>2 reads as 1 and goes whole
    TokenRow{"TabDoesNotSeparate", "1\t2 3 ", {1, 3}},
    TokenRow{"PrefixOfTokenThenWholeTokenGoes", "12abc 7 1.5 8 ", {12, 7, 1, 8}},
    TokenRow{"LastTokenWithoutSeparatorRepeats", "1 2 3", {1, 2, 3, 3, 3}},
    TokenRow{"EndAfterSeparatorGivesZeros", "1 2\n", {1, 2, 0, 0}},
    TokenRow{"EmptyFile", "", {0, 0}},
    // bytes after a 0 byte of a chunk are dropped; the next chunk goes on
    TokenRow{"ChunkCutAtZeroByte",
             "5 " + std::string(1, '\0') + "9 9 9" + Spaces(1016) + " 7 ", {5, 7, 0}},
    // the first chunk ends inside a token while 128 bytes (separators and the token's
    // start) are pending: that part gives a value, then the whole token is read once more
    TokenRow{"TokenCutWith128Pending",
             "1" + Spaces(894) + "2" + Spaces(126) + "34" + "56 9 ", {1, 2, 34, 3456, 9}},
    TokenRow{"TokenCutWith127PendingIsReadWhole",
             "1" + Spaces(895) + "2" + Spaces(125) + "34" + "56 9 ", {1, 2, 3456, 9}},
    // separators alone run to the end of a chunk while 128 or more bytes are pending:
    // that read gives 0, then the next chunk is read
    TokenRow{"SeparatorRunToChunkEndGivesZero", "1" + Spaces(1023) + "2 3 ", {1, 0, 2, 3}},
    // the cut token's part alone: of 128 bytes it never goes, of 127 the next chunk completes it
    TokenRow{"TokenPartOf128StaysForever",
             "1" + Spaces(895) + std::string(127, '0') + "7" + "8 9 ", {1, 7, 7, 7}},
    TokenRow{"TokenPartOf127IsCompleted",
             "1" + Spaces(896) + std::string(126, '0') + "7" + "8 9 ", {1, 7, 78, 9}},
    // a token reached with fewer than 128 bytes pending is read whole across chunks
    TokenRow{"TokenNearChunkEndIsReadWhole",
             "1" + Spaces(960) + "22" + Spaces(57) + "3333" + "5555 6 ", {1, 22, 33335555, 6}},
    TokenRow{"TokenEndingExactlyAtChunkEnd",
             "1" + Spaces(1019) + "1234" + " 9 ", {1, 1234, 1234, 9}}),
    RowName());

TEST(FstTokenReaderTest, ReadsRealsWithEveryExponentLetter) {
    ScratchFolder dir;
    FstTokenReader reader;
    ASSERT_EQ(reader.Open(dir.Write("reals", "1.5 -2e1 3d2 4D-1 .5x 7")), 1);
    for (double expected : {1.5, -20.0, 300.0, 0.4, 0.5, 7.0, 7.0})
        EXPECT_EQ(reader.ReadDouble(), expected);
}

TEST(FstTokenReaderTest, ReadLineSkipsSeparatorsAndStopsAtCrOrLf) {
    ScratchFolder dir;
    FstTokenReader reader;
    ASSERT_EQ(reader.Open(dir.Write("lines", " \r\n\r 1 FSTShape \r\nnext\rlast\n5")), 1);
    EXPECT_EQ(reader.ReadLine(), "1 FSTShape ");
    EXPECT_EQ(reader.ReadLine(), "next");
    EXPECT_EQ(reader.ReadLine(), "last");
    EXPECT_EQ(reader.ReadLine(), "");  // no line end after 5: nothing is taken
    EXPECT_EQ(reader.ReadInt(), 5);
}

TEST(FstTokenReaderTest, ReadLineWithoutLineEndInFirstChunkIsEmpty) {
    ScratchFolder dir;
    FstTokenReader reader;
    ASSERT_EQ(reader.Open(dir.Write("long", std::string(1024, 'x') + "\n")), 1);
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST(FstTokenReaderTest, OpenFailsOnMissingFile) {
    ScratchFolder dir;
    FstTokenReader reader;
    EXPECT_EQ(reader.Open(dir.Path("missing")), 0);
}

// The failing first read is absorbed by Open; the next one reaches the caller.
TEST(FstTokenReaderTest, ReadErrorAfterTheFirstChunkIsThrown) {
    ScratchFolder dir;
    FstTokenReader reader;
    ASSERT_EQ(reader.Open(dir.root.string()), 1);
    EXPECT_TRUE(reader.pending.empty());
    EXPECT_THROW(reader.ReadLine(), FileError);
}

}  // namespace
