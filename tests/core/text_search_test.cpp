/*
 * Checks platform::FindText, which takes a 1-based start, a text and a sought string and gives the
 * 1-based position of the first match at or after the start, ignoring case, or 0 when there is
 * none. Each SearchCase row runs once through the parameterised test and is named after its name
 * field. A separate test covers positions far beyond sixteen bits.
 */
#include "platform/text_search.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// start and expected are 1-based positions; an expected 0 means no match.
struct SearchCase {
    const char* name;
    qsizetype start;
    QString text;
    QString sought;
    qsizetype expected;
};

class FindTextTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindTextTest, GivesTheFirstOccurrenceAtOrAfterStart)
{
    const SearchCase& c = GetParam();
    EXPECT_EQ(platform::FindText(c.start, c.text, c.sought), c.expected);
}

// Edge rules: a start below 1 counts as 1. An empty sought string gives the start while that start
// lies in the text (3 in "abcd" gives 3, 4 gives 4) but 0 past its end. Overlapping matches count,
// so from 2 in "aaaa" the "aa" at 2 is found, while from 4 only one character is left and the
// result is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    ::testing::Values(
        SearchCase{"AtTheStart", 1, "dragon", "dragon", 1},
        SearchCase{"IgnoresCase", 1, "The Dragon wakes", "dRAGON", 5},
        SearchCase{"FoldsLettersBeyondAscii", 1, "Isle of \u00C6R\u00D8", "\u00E6r\u00F8", 9},
        SearchCase{"FoldsGreek", 1, "\u039A\u03A1\u0397\u03A4\u0397", "\u03BA\u03C1\u03B7\u03C4\u03B7", 1},
        SearchCase{"FoldsFinalSigma", 1, "\u039F\u03A3\u039F\u03A3", "\u03BF\u03C2", 1},
        SearchCase{"FoldsBeyondTheBasicPlane", 1, "xx\U00010400yy", "\U00010428Y", 3},
        SearchCase{"NoMatch", 1, "The Dragon wakes", "wyrm", 0},
        SearchCase{"FromAStartPastAnOccurrence", 2, "abcabc", "abc", 4},
        SearchCase{"AStartOnTheOccurrence", 4, "abcabc", "abc", 4},
        SearchCase{"OverlappingOccurrences", 2, "aaaa", "aa", 2},
        SearchCase{"LastOverlappingOccurrence", 4, "aaaa", "aa", 0},
        SearchCase{"SoughtLongerThanText", 1, "ab", "abc", 0},
        SearchCase{"EmptySoughtGivesStart", 3, "abcd", "", 3},
        SearchCase{"EmptySoughtAtTheLastCharacter", 4, "abcd", "", 4},
        SearchCase{"EmptySoughtPastTheEnd", 5, "abcd", "", 0},
        SearchCase{"StartPastTheEnd", 5, "abcd", "d", 0},
        SearchCase{"EmptyText", 1, "", "a", 0},
        SearchCase{"EmptyTextAndSought", 1, "", "", 0},
        SearchCase{"StartBelowOneCountsAsOne", 0, "abc", "a", 1},
        SearchCase{"NegativeStartCountsAsOne", -7, "abc", "", 1},
        SearchCase{"LineBreaksAreCharacters", 1, "one\r\ntwo", "\r\nT", 4}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(FindTextLongText, FindsAMatchFarPastSixteenBitPositions)
{
    // Replacing at 0-based index 40,000 puts the first match at 1-based 40,001. The second
    // replacement fills the last six characters, 2,999,995 to 3,000,000. From 2,999,996 only five
    // characters remain, too few for "dragon", so the result is 0.
    QString text(3'000'000, QLatin1Char('x'));
    text.replace(40'000, 6, QStringLiteral("Dragon"));
    text.replace(2'999'994, 6, QStringLiteral("DRAGON"));
    EXPECT_EQ(platform::FindText(1, text, QStringLiteral("dragon")), 40'001);
    EXPECT_EQ(platform::FindText(40'002, text, QStringLiteral("dragon")), 2'999'995);
    EXPECT_EQ(platform::FindText(2'999'996, text, QStringLiteral("dragon")), 0);
}

} // namespace
