#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "common/blockpool.h"

namespace {

struct Block {
    unsigned char *bytes;
    size_t size;
    unsigned char mark;
};

// Blocks of every size step and a few beyond the pool, each filled with a
// mark of its own, so that two live blocks that overlap show.
std::vector<Block> takeMarked(size_t count, unsigned char first) {
    std::vector<Block> blocks;
    for (size_t i = 0; i < count; i++) {
        size_t size = 1 + (i * 37) % (kBlockLargest + 64);
        Block block{static_cast<unsigned char *>(xBlockTake(size)), size, static_cast<unsigned char>(first + i)};
        EXPECT_NE(block.bytes, nullptr);
        std::memset(block.bytes, block.mark, size);
        blocks.push_back(block);
    }
    return blocks;
}

bool intact(const Block &block) {
    for (size_t i = 0; i < block.size; i++)
        if (block.bytes[i] != block.mark)
            return false;
    return true;
}

}  // namespace

// A document may be built on one thread and freed on another, after its
// builder has ended; blocks given back and taken again in between, on
// either thread, never land on a live one.
TEST(BlockPool, LiveBlocksStayApartAcrossThreads) {
    std::vector<Block> built;
    std::thread builder([&] {
        built = takeMarked(5000, 1);
        // The last block taken is given back and its room taken again.
        Block last = built.back();
        built.pop_back();
        xBlockGive(last.bytes, last.size);
        std::vector<Block> again = takeMarked(3, 200);
        built.insert(built.end(), again.begin(), again.end());
    });
    builder.join();
    std::vector<Block> local = takeMarked(3000, 7);
    for (size_t i = 0; i < built.size(); i += 2) {
        ASSERT_TRUE(intact(built[i])) << i;
        xBlockGive(built[i].bytes, built[i].size);
    }
    std::thread freer([&] {
        for (size_t i = 0; i < local.size(); i += 2) {
            EXPECT_TRUE(intact(local[i])) << i;
            xBlockGive(local[i].bytes, local[i].size);
        }
    });
    freer.join();
    std::vector<Block> more = takeMarked(3000, 90);
    for (const std::vector<Block> *set : {&built, &local}) {
        for (size_t i = 1; i < set->size(); i += 2) {
            ASSERT_TRUE(intact((*set)[i])) << i;
            xBlockGive((*set)[i].bytes, (*set)[i].size);
        }
    }
    for (const Block &block : more) {
        ASSERT_TRUE(intact(block));
        xBlockGive(block.bytes, block.size);
    }
}
