// Calendars: the labels of the shipped calendars at the edges of their ages,
// the two eras as a calendar, years written in a calendar's terms, and the
// refusals of faulty calendars with their place.
#include "engine/calendar.h"
#include "chronicle/calendar_reader.h"
#include "chronicle/chronicle_options.h"
#include "chronicle/shipped_files.h"
#include "engine/year_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

// YEARSMITH_TEST_DATA_DIR comes from the build; adjacent string literals join into a single path.
const QString kFixtures = QStringLiteral(YEARSMITH_TEST_DATA_DIR "/calendars/");
// The shipped calendars, beside the test data in the source tree.
const QString kShipped = QStringLiteral(YEARSMITH_TEST_DATA_DIR "/../../data/calendars");

// When the selection fails, the fault is recorded as a test failure and a default Calendar is
// returned so the case can go on. The default is the two-era calendar, as a later test shows.
engine::Calendar Shipped(const char* name)
{
    auto read = chronicle::SelectCalendar(QString::fromUtf8(name), kShipped);
    if (const QString* fault = std::get_if<QString>(&read))
        ADD_FAILURE() << fault->toStdString();
    return std::holds_alternative<engine::Calendar>(read) ? std::get<engine::Calendar>(read)
                                                             : engine::Calendar();
}

// Labels one year into an empty string; every year used here fits in an int16.
std::string Label(const engine::Calendar& calendar, int year)
{
    std::string label;
    engine::YearLabels(calendar).appendLabel(label, static_cast<std::int16_t>(year));
    return label;
}

// In three-ages, Elder Days counts backward to the Age of Kings at -3000: -3001 is ED 1 and -10000
// is ED 7000. The Age of Kings counts -3000 as 1, so 0 is 3001. The Age of Embers starts at 500
// with 0, so 8241 is 7741. In no-year-zero, -1 is BR 1 and 0 is already AR 1.
TEST(ChronicleCalendar, ShippedCalendarsLabelTheEdgesOfTheirAges)
{
    struct Case {
        const char* calendar;
        int year;
        const char* label;
    } const cases[] = {
        // Elder Days count backward down to the Age of Kings (first 1), which
        // counts forward from 1; the Age of Embers counts from 0.
        {"three-ages", -10000, "07000 ED     "},
        {"three-ages", -3001, "00001 ED     "},
        {"three-ages", -3000, "00001 AK     "},
        {"three-ages", -2999, "00002 AK     "},
        {"three-ages", 0, "03001 AK     "},
        {"three-ages", 499, "03500 AK     "},
        {"three-ages", 500, "00000 AE     "},
        {"three-ages", 501, "00001 AE     "},
        {"three-ages", 8241, "07741 AE     "},
        // No year 0: BR 1 is followed by AR 1.
        {"no-year-zero", -10000, "10000 BR     "},
        {"no-year-zero", -2, "00002 BR     "},
        {"no-year-zero", -1, "00001 BR     "},
        {"no-year-zero", 0, "00001 AR     "},
        {"no-year-zero", 1, "00002 AR     "},
        {"no-year-zero", 8241, "08242 AR     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.calendar) + " " + std::to_string(c.year));
        EXPECT_EQ(Label(Shipped(c.calendar), c.year), c.label);
    }
    // The shipped names come back sorted.
    EXPECT_EQ(chronicle::ShippedNames(kShipped), (QStringList{"no-year-zero", "three-ages"}));
}

TEST(ChronicleCalendar, TheTwoErasAreOneCalendarWhateverItIsWrittenAs)
{
    // One calendar written three ways: the era list, a file, and inline ages in the form
    // ABBR,START,FIRST,direction,NAME. BC is open to the past and counts backward from 1, and AC
    // starts at 0 with 0.
    const engine::Calendar eras = std::get<engine::Calendar>(chronicle::ParseEras(QStringLiteral("AC,BC")));
    EXPECT_EQ(eras, engine::Calendar());
    EXPECT_EQ(std::get<engine::Calendar>(chronicle::SelectCalendar(kFixtures + "two_eras.toml", kShipped)), eras);
    EXPECT_EQ(std::get<engine::Calendar>(
                  chronicle::ParseAges({QStringLiteral("BC,,1,backward,BC"), QStringLiteral("AC,0,0,forward,AC")})),
              eras);
    // Every year of a chronicle: the number is the year's absolute value, the
    // age its sign, as the labels always were.
    const engine::YearLabels labels(eras);
    // 32 bytes hold the 13-character label with room to spare; "%05d" pads -150 to "00150" after
    // its sign is dropped.
    char expected[32];
    for (int year = -10000; year <= 8241; ++year) {
        std::string label;
        labels.appendLabel(label, static_cast<std::int16_t>(year));
        std::snprintf(expected, sizeof expected, "%05d %s     ", year < 0 ? -year : year, year < 0 ? "BC" : "AC");
        ASSERT_EQ(label, expected);
        ASSERT_EQ(labels.era(static_cast<std::int16_t>(year)), year < 0 ? "BC" : "AC");
    }
}

// The year 8241 falls before NEWAGE starts at 100000, so it is in Æ, counting backward from 1:
// 100000 - 8241 = 91759. The abbreviation is padded to the six characters of NEWAGE: Æ counts as
// one character though it takes two bytes in UTF-8, so Æ plus five spaces plus the usual five
// makes ten spaces.
TEST(ChronicleCalendar, LabelsHaveTheWidthOfTheLongestAbbreviationWhetherOrNotItsAgeAppears)
{
    const auto calendar = chronicle::ParseAges(
        {QStringLiteral("\u00C6,,1,backward,Old"), QStringLiteral("NEWAGE,100000,0,forward,New")});
    ASSERT_TRUE(std::holds_alternative<engine::Calendar>(calendar)) << std::get<QString>(calendar).toStdString();
    EXPECT_EQ(Label(std::get<engine::Calendar>(calendar), 8241), "91759 \u00C6          ");
}

// A path is read as a file, and the message follows "PATH:" as line:column. The name "three-age"
// matches no shipped calendar and holds no '/', so the refusal lists the shipped names.
TEST(ChronicleCalendar, FaultyFilesAreRefusedWithTheirPlace)
{
    const struct {
        const char* file;
        const char* message;  // after "FILE:"
    } cases[] = {
        {"syntax_error.toml", "2:19: Error while parsing string: unescaped control characters other than TAB "
                              "(U+0009) are explicitly prohibited"},
        {"invalid_utf8.toml", "2:16: the byte 0xFF is not UTF-8 (the file must be UTF-8)"},
        {"unknown_key.toml",
         "5:1: unknown key \"direktion\" in an [[age]] (it has name, abbreviation, start, first and direction)"},
        {"unknown_top_level_key.toml", "1:1: unknown key \"calendar\" (a calendar has [[age]])"},
        {"no_ages.toml", "1:1: the calendar has no [[age]]"},
        {"age_not_an_array.toml", "1:1: \"age\" must be an array of tables, written [[age]]"},
        {"no_name.toml", "1:1: an age needs a name"},
        {"no_abbreviation.toml", "1:1: an age needs an abbreviation"},
        {"no_first.toml", "1:1: an age needs \"first\", the number of its first year (0 or 1)"},
        {"no_direction.toml", "1:1: an age needs a direction, \"forward\" or \"backward\""},
        {"wrong_direction.toml", "5:13: \"direction\" must be \"forward\" or \"backward\""},
        {"start_as_text.toml", "10:9: \"start\" must be a whole number"},
        {"first_two.toml", "5:9: the first year of an age is numbered 0 or 1, not 2"},
        {"empty_name.toml", "2:8: the name of an age must not be empty"},
        {"name_with_control.toml", "2:8: the name \"Age of\\u001BKings\" must be one line without control characters"},
        {"empty_abbreviation.toml",
         "3:16: the abbreviation \"\" must be 1 to 6 letters or digits, "
         "at most 64 bytes in UTF-8"},
        {"abbreviation_with_control.toml",
         "3:16: the abbreviation \"A\\tK\" must be 1 to 6 letters or digits, "
         "at most 64 bytes in UTF-8"},
        {"abbreviation_too_long.toml",
         "3:16: the abbreviation \"KINGDOM\" must be 1 to 6 letters or digits, "
         "at most 64 bytes in UTF-8"},
        {"same_abbreviation.toml", "9:16: two ages are abbreviated \"AK\""},
        {"out_of_order.toml", "11:9: the ages are out of order: AE begins in -500, which is not after the start of "
                              "AK in 0"},
        {"same_start.toml", "11:9: the ages are out of order: AE begins in 0, which is not after the start of AK "
                            "in 0"},
        {"second_age_open.toml", "8:1: the age AE needs a start: only the first age may be open towards the past"},
        {"open_forward.toml", "5:13: the age ED is open towards the past, so it counts backward, down to the age "
                              "after it"},
        {"last_backward.toml", "6:13: the last age, AK, cannot count backward: no age follows it to count down to"},
        {"start_out_of_range.toml", "4:9: the start 5000000 lies outside the years -1000000 to 1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = kFixtures + QString::fromUtf8(c.file);
        const auto read = chronicle::SelectCalendar(path, kShipped);
        ASSERT_TRUE(std::holds_alternative<QString>(read));
        // The expected text is the path, a colon, then the line:column message.
        EXPECT_EQ(std::get<QString>(read), path + ':' + QString::fromUtf8(c.message));
    }
    const auto unknown = chronicle::SelectCalendar(QStringLiteral("three-age"), kShipped);
    ASSERT_TRUE(std::holds_alternative<QString>(unknown));
    EXPECT_EQ(std::get<QString>(unknown),
              QStringLiteral("unknown calendar \"three-age\": the shipped calendars are no-year-zero, three-ages; "
                             "give a file path (with a '/' or ending in .toml) for another"));
}

TEST(ChronicleCalendar, NamesAndAbbreviationsAreShortAndKeepTheirDirection)
{
    const auto age = [](const std::string& name, const std::string& abbreviation) {
        return "[[age]]\nname = \"" + name + "\"\nabbreviation = \"" + abbreviation +
               "\"\nstart = 0\nfirst = 1\ndirection = \"forward\"\n";
    };
    const std::string letters = "must be 1 to 6 letters or digits, at most 64 bytes in UTF-8";
    const std::string turns = "must not hold characters that turn the direction of the text";
    // Six letters, each with ten combining marks: 126 bytes.
    std::string marked;  // as the file writes it
    std::string shown;   // as the message shows it
    for (int letter = 0; letter < 6; ++letter) {
        marked += "A";
        shown += "A";
        for (int mark = 0; mark < 10; ++mark) {
            marked += "\\u0301";
            shown += "\xCC\x81";
        }
    }
    // Characters that turn the text's direction are refused in a name and in an abbreviation, and
    // U+2028 counts as a line break. A 257-byte name is quoted in its first 80 characters followed
    // by "...".
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {age("Age of\\u202EKings", "AK"), "2:8: the name \"Age of\\u202EKings\" " + turns},
        {age("\\u2066Kings", "AK"), "2:8: the name \"\\u2066Kings\" " + turns},
        {age("Kings\\u200F", "AK"), "2:8: the name \"Kings\\u200F\" " + turns},
        {age("Kings\\u061C", "AK"), "2:8: the name \"Kings\\u061C\" " + turns},
        {age("Age of\\u2028Kings", "AK"), "2:8: the name \"Age of\\u2028Kings\" must be one line without control "
                                          "characters"},
        {age(std::string(257, 'K'), "AK"), "2:8: the name \"" + std::string(80, 'K') +
                                               "...\" must be at most 256 bytes long in UTF-8, not 257"},
        {age("Kings", "A\\u202EK"), "3:16: the abbreviation \"A\\u202EK\" " + letters},
        {age("Kings", "A\\u200EK"), "3:16: the abbreviation \"A\\u200EK\" " + letters},
        {age("Kings", marked), "3:16: the abbreviation \"" + shown + "\" " + letters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto read = chronicle::ReadCalendar(c.text, QStringLiteral("c.toml"));
        ASSERT_TRUE(std::holds_alternative<QString>(read));
        EXPECT_EQ(std::get<QString>(read).toStdString(), "c.toml:" + c.message);
    }
    // At the bounds: a name of 256 bytes, six letters with marks in 64 bytes.
    std::string fewMarks = "A\\u0301\\u0301\\u0301\\u0301";  // 9 bytes
    for (int letter = 1; letter < 6; ++letter)
        fewMarks += "A\\u0301\\u0301\\u0301\\u0301\\u0301";  // 11 bytes each
    EXPECT_TRUE(std::holds_alternative<engine::Calendar>(
        chronicle::ReadCalendar(age(std::string(256, 'K'), fewMarks), QStringLiteral("c.toml"))));
}

TEST(ChronicleCalendar, ManyAgesAreReadAndTwoOfOneAbbreviationFoundFarApart)
{
    std::string text;
    constexpr int kAges = 20000;
    for (int i = 0; i < kAges; ++i) {
        std::string abbreviation;
        for (int n = i; n > 0 || abbreviation.empty(); n /= 26)
            abbreviation += static_cast<char>('A' + n % 26);
        text += "[[age]]\nname = \"Age\"\nabbreviation = \"" + abbreviation + "\"\nstart = " + std::to_string(i) +
                "\nfirst = 1\ndirection = \"forward\"\n";
    }
    const auto read = chronicle::ReadCalendar(text, QStringLiteral("c.toml"));
    ASSERT_TRUE(std::holds_alternative<engine::Calendar>(read));
    EXPECT_EQ(std::get<engine::Calendar>(read).ages().size(), std::size_t{kAges});
    const auto again = chronicle::ReadCalendar(text + "[[age]]\nname = \"Age\"\nabbreviation = \"A\"\nstart = " +
                                                   std::to_string(kAges) + "\nfirst = 1\ndirection = \"forward\"\n",
                                               QStringLiteral("c.toml"));
    ASSERT_TRUE(std::holds_alternative<QString>(again));
    EXPECT_EQ(std::get<QString>(again),
              QStringLiteral("c.toml:%1:16: two ages are abbreviated \"A\"").arg(kAges * 6 + 3));
}

TEST(ChronicleCalendar, FilesNestedTooDeepAreRefusedBeforeParsing)
{
    std::string text = "[age";
    for (int i = 0; i < 40000; ++i)
        text += ".a";
    const auto read = chronicle::ReadCalendar(text + "]\n", QStringLiteral("c.toml"));
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    EXPECT_EQ(std::get<QString>(read),
              QStringLiteral("c.toml:1:103: tables and arrays nest more than 100 levels deep here"));
}

// checkChronicle takes the founding year and the last year. It gives nullopt when every year
// between them can be labelled, otherwise the first problem. In longCount, LC starts at -99999
// with 0, so year 0 is 99999 and year 1 needs six digits. OLD counts backward with 0 down to
// 90001, so -9999 is 99999 and -10000 is 100000.
TEST(ChronicleCalendar, ACalendarThatCannotLabelTheChronicleIsRefused)
{
    const auto read = [](const char* file) {
        return std::get<engine::Calendar>(chronicle::SelectCalendar(kFixtures + file, kShipped));
    };
    const engine::Calendar late = read("starts_late.toml");
    EXPECT_EQ(late.checkChronicle(0, 10), std::nullopt);
    EXPECT_EQ(late.checkChronicle(-1, 10),
              QStringLiteral("The founding year -1 lies before the first age of the calendar, AK, which begins in 0"));
    EXPECT_EQ(read("six_digit_labels.toml").checkChronicle(0, 10),
              QStringLiteral("The year 10 would need more than five digits in the age LC (200010)"));
    // Five digits at most, at either end of an age: 99999 is the last number.
    const auto longCount = std::get<engine::Calendar>(chronicle::ParseAges(
        {QStringLiteral("BLC,,0,backward,Before"), QStringLiteral("LC,-99999,0,forward,Long Count")}));
    EXPECT_EQ(longCount.checkChronicle(-10000, 0), std::nullopt);
    EXPECT_EQ(longCount.checkChronicle(-10000, 1),
              QStringLiteral("The year 1 would need more than five digits in the age LC (100000)"));
    const auto backward = std::get<engine::Calendar>(chronicle::ParseAges(
        {QStringLiteral("OLD,,0,backward,Old"), QStringLiteral("NEW,90001,0,forward,New")}));
    EXPECT_EQ(backward.checkChronicle(-9999, 0), std::nullopt);  // OLD 99999
    EXPECT_EQ(backward.checkChronicle(-10000, 0),
              QStringLiteral("The year -10000 would need more than five digits in the age OLD (100000)"));
}

// Each message quotes the inline age as given. Splitting into fields stops after the fifth, so any
// further commas stay in the name, as the last case shows.
TEST(ChronicleCalendar, InlineAgesAreRefusedWithTheAgeTheyAreAbout)
{
    const struct {
        QStringList ages;
        const char* message;
    } cases[] = {
        {{"TA,3441"}, "The age \"TA,3441\" must have the form ABBR,START,FIRST,forward|backward,NAME, as in "
                      "TA,3441,1,forward,Third Age"},
        {{"TA,x,1,forward,Third Age"},
         "The age \"TA,x,1,forward,Third Age\": the start \"x\" must be a whole number, or empty for an age open "
         "towards the past"},
        {{"TA,0,2,forward,Third Age"}, "The age \"TA,0,2,forward,Third Age\": the first year of an age is numbered 0 "
                                       "or 1, not \"2\""},
        {{"TA,0,1,onward,Third Age"}, "The age \"TA,0,1,onward,Third Age\": the direction \"onward\" must be forward "
                                      "or backward"},
        {{"SA,0,1,forward,Second Age", "TA,0,1,forward,Third Age"},
         "The age \"TA,0,1,forward,Third Age\": the ages are out of order: TA begins in 0, which is not after the "
         "start of SA in 0"},
        {{"TA,0,1,forward,"}, "The age \"TA,0,1,forward,\": the name of an age must not be empty"},
        {{",0,1,forward,Third Age"}, "The age \",0,1,forward,Third Age\": the abbreviation \"\" must be 1 to 6 "
                                     "letters or digits, at most 64 bytes in UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto parsed = chronicle::ParseAges(c.ages);
        ASSERT_TRUE(std::holds_alternative<QString>(parsed));
        EXPECT_EQ(std::get<QString>(parsed), QString::fromUtf8(c.message));
    }
    // A name may hold commas.
    const auto named = chronicle::ParseAges({QStringLiteral("FA,0,1,forward,First Age, the Long")});
    ASSERT_TRUE(std::holds_alternative<engine::Calendar>(named));
    EXPECT_EQ(std::get<engine::Calendar>(named).ages().at(0).name, QStringLiteral("First Age, the Long"));
}

} // namespace
