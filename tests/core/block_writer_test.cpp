// The block the companion's writers lay their lines into: every byte of
// every piece comes out once, in order, whatever the piece's size, where it
// falls against the end of a block, and when it is empty with no bytes at all
// (a default view, as a line of one realm gives for its realm's name).
#include "formats/output_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using chronicle::BlockWriter;
using chronicle::ByteSink;
using chronicle::OutputBuffer;

constexpr std::size_t kBlock = 64 * 1024;

class CollectingSink final : public ByteSink {
public:
    bool write(std::string_view bytes) override
    {
        collected.append(bytes);
        return true;
    }
    bool finish() override { return true; }
    QString errorText() const override { return {}; }
    std::string collected;
};

// Lays `before` (to bring the block near its end), then each line of three
// pieces with one call, and gives what came out.
std::string Laid(std::size_t before, const std::vector<std::vector<std::string_view>>& lines)
{
    CollectingSink sink;
    OutputBuffer output(sink);
    {
        BlockWriter block(output);
        block.put(std::string(before, '.'));
        for (const auto& line : lines)
            block.put(line[0], line[1], line[2]);
        block.handOver();
    }
    output.flush();
    return sink.collected;
}

TEST(BlockWriter, EveryPieceComesOutOnceInOrder)
{
    // Sizes on both sides of each width the copy works in.
    const std::size_t sizes[] = {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 200, kBlock + 5};
    // Blocks filled so that lines fit, end exactly at the block's end, or
    // cross it.
    const std::size_t befores[] = {0, kBlock - 40, kBlock - 3, kBlock - 1, kBlock};
    for (const std::size_t before : befores) {
        for (const std::size_t size : sizes) {
            const std::string piece(size, 'p');
            const std::vector<std::vector<std::string_view>> lines = {
                {"\r\n00150 BC     ", "Gondor: ", piece},
                {std::string_view(), std::string_view(), piece},
                {piece, std::string_view(), "x"},
                {std::string_view(), piece, std::string_view()},
            };
            std::string expected(before, '.');
            for (const auto& line : lines) {
                for (const std::string_view part : line)
                    expected.append(part);
            }
            SCOPED_TRACE(testing::Message() << "before " << before << ", piece of " << size);
            EXPECT_EQ(Laid(before, lines), expected);
        }
    }
}

} // namespace
