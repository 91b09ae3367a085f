#include "platform/ui/images/ScaledImageCache.h"

#include "platform/ui/images/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

class ScaledImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cache.clear();
        cache.setLimit(ScaledImageCache::kDefaultBytes);
    }
    void TearDown() override { SetUp(); }

    // A copy of `picture` at 10 x 10 pixels (400 bytes), counting how many
    // were drawn.
    std::shared_ptr<Image> copyOf(const std::shared_ptr<Image>& picture)
    {
        return cache.copyOf(picture, 10, 10, 2, [&] {
            ++made;
            return std::make_shared<Image>(10, 10, 2);
        });
    }

    ScaledImageCache& cache = ScaledImageCache::shared();
    int made = 0;
};

TEST_F(ScaledImageCacheTest, KeepsWithinItsLimitLettingTheLeastRecentlyUsedGo)
{
    std::vector<std::shared_ptr<Image>> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.push_back(Image::imageWithColor(0, 0, 1, 1, { 40, 40 }, 1));
    cache.setLimit(3 * 400);
    auto first = copyOf(pictures[0]);
    copyOf(pictures[1]);
    copyOf(pictures[2]);
    EXPECT_EQ(copyOf(pictures[0]), first) << "held, and now the most recently used";
    EXPECT_EQ(made, 3);
    copyOf(pictures[3]);
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_EQ(cache.bytes(), 3u * 400);
    EXPECT_EQ(cache.find(pictures[1], 10, 10, 2), nullptr) << "the least recently used went";
    EXPECT_EQ(cache.find(pictures[0], 10, 10, 2), first);
    EXPECT_EQ(cache.find(pictures[0], 10, 10, 3), nullptr) << "another scale is another copy";

    cache.setLimit(400);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.find(pictures[0], 10, 10, 2), first);
    cache.setLimit(100);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_TRUE(copyOf(pictures[2])) << "a copy larger than the whole cache is drawn, not kept";
    EXPECT_EQ(cache.count(), 0u);
}

// The copies of pictures that have gone are let go, those of pictures alive
// kept, and the entries are looked over for gone pictures a constant number
// of times per store whatever the number alive.
TEST_F(ScaledImageCacheTest, CopiesOfPicturesThatHaveGoneAreLetGoAtAConstantCostPerStore)
{
    std::vector<std::shared_ptr<Image>> alive, gone;
    std::vector<std::shared_ptr<Image>> copies;
    for (int i = 0; i < 1000; ++i) {
        auto picture = std::make_shared<Image>(40, 40, 1);
        copies.push_back(copyOf(picture));
        (i % 2 ? alive : gone).push_back(picture);
    }
    std::vector<std::weak_ptr<Image>> watched(gone.begin(), gone.end());
    gone.clear();
    for (const auto& w : watched)
        EXPECT_TRUE(w.expired()) << "a copy does not keep its picture alive";
    copies.clear();
    // Storing more copies lets the gone pictures' go by the time their
    // number has doubled.
    const size_t examinedBefore = cache.examined();
    for (int i = 0; i < 1000; ++i) {
        auto picture = std::make_shared<Image>(40, 40, 1);
        copyOf(picture);
        alive.push_back(picture);
    }
    EXPECT_EQ(cache.count(), alive.size()) << "only the copies of pictures alive are held";
    EXPECT_EQ(cache.bytes(), alive.size() * 400);
    for (const auto& picture : alive)
        EXPECT_TRUE(cache.find(picture, 10, 10, 2)) << "a copy of a picture alive is kept";
    EXPECT_LE(cache.examined() - examinedBefore, 4 * 1000u) << "entries looked at for 1,000 stores";
    EXPECT_EQ(made, 2000);
}

} // namespace
} // namespace ui
