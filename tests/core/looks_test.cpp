// How history looks, as both views take it: the house shades, the round
// year steps and a catalogue's own colours.
#include "looks/category_palette.h"
#include "looks/house_shades.h"
#include "looks/year_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Shades(const std::vector<int>& houses)
{
    std::string shades;
    for (const std::uint8_t shade : looks::HouseShades(houses))
        shades += static_cast<char>('0' + shade);
    return shades;
}

TEST(HouseShades, EachHouseKeepsOneShadeApartFromTheHousesBesideIt)
{
    struct Case {
        const char* what;
        std::vector<int> houses;
        std::string shades;
    };
    const Case cases[] = {
        {"no reigns", {}, ""},
        {"one house, or none", {-1, -1, -1}, "000"},
        {"two houses taking turns", {7, 7, 3, 7, 3}, "00101"},
        {"houses shaded in the order they first reign", {5, 6, 7, 5, 8}, "01201"},
        // The third house first follows the second only; its last reign
        // comes before the first house's, so it takes neither's shade.
        {"a house met again later", {0, 1, 2, 0}, "0120"},
        // Five houses, each beside every other: the fifth has no shade left
        // and takes one by its place.
        {"more neighbours than shades", {0, 1, 2, 3, 4, 0, 2, 4, 1, 3, 0}, "01230020130"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shades(c.houses), c.shades);
    }
}

TEST(YearSteps, RoundStepsAndTheirFinerLevels)
{
    struct Case {
        double years;
        int step;
        int finer;
    };
    const Case cases[] = {
        {0, 1, 1},        {1, 1, 1},          {1.5, 2, 1},          {2, 2, 1},
        {4.2, 5, 1},      {6, 10, 2},         {11, 20, 5},          {20, 20, 5},
        {21, 50, 10},     {1800, 2000, 500},  {18242.0 / 10, 2000, 500},
        {4e8, 500000000, 100000000},          {1e12, looks::kLargestYearStep, 200000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.years);
        EXPECT_EQ(looks::YearStepOfAtLeast(c.years), c.step);
        EXPECT_EQ(looks::FinerYearStep(c.step), c.finer);
        EXPECT_EQ(c.step % c.finer, 0);
    }
}

TEST(CategoryLooks, ACataloguesOwnColourIsSolidInBothSchemes)
{
    // The palette's eighth colour is of its second round, drawn hollow.
    ASSERT_EQ(looks::EventCategoryShape(7), looks::CategoryShape::Hollow);
    for (const looks::ColourScheme scheme : {looks::ColourScheme::Light, looks::ColourScheme::Dark}) {
        const looks::CategoryLook own = looks::EventCategoryLook(7, u"#123abc", scheme);
        EXPECT_EQ(own.colour, "#123abc");
        EXPECT_EQ(own.shape, looks::CategoryShape::Solid);
        const looks::CategoryLook palette = looks::EventCategoryLook(7, {}, scheme);
        EXPECT_EQ(palette.colour, looks::EventCategoryColour(7, scheme));
        EXPECT_EQ(palette.shape, looks::CategoryShape::Hollow);
    }
}

} // namespace
