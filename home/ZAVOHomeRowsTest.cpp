/*
 * Checks the home rows by building feed rows from JSON, filling real cells with them and comparing
 * what the cells show with what heightForModel measures. Most tests go through topic, which
 * imports a row, and filled, which sets it on a new cell and refreshes that cell. Expected heights
 * are built from the label heights of a filled cell, so they do not depend on font metrics written
 * down here. The horizontal numbers assume a screen 375 wide.
 */
#include "home/ZAVOHomeAdvCell.h"
#include "home/ZAVOHomeTableCell.h"
#include "home/ZAVOHomeTestFixture.h"
#include "home/ZAVOHomeTopicTableCell.h"
#include "home/ZAVOSubjectTableCell.h"
#include "platform/foundation/Utf16.h"
#include "service/community/Subject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ZAVOHomeRowsTest : public ZAVOHomeTestFixture {
protected:
    // The extension decides what the attachments stand for: "jpg" gives pictures, "mp4" gives
    // videos. With up to ten entries the ids att-0 to att-9 sort the same as text and as numbers.
    static platform::Json photos(int count, const char* extension = "jpg")
    {
        platform::Json list = platform::Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({ { "attId", "att-" + std::to_string(i) }, { "fileName", "p" + std::to_string(i) },
                { "fileUrl", std::string("http://127.0.0.1:1/legacy/q/p") + std::to_string(i) + "." + extension } });
        return list;
    }
    static Feed::Ptr topic(platform::Json extra)
    {
        return Feed::importFeedFromObj(feedRow(60, 3, std::move(extra)));
    }
    // The model must be set before refresh, which fills the cell from it. A new cell each time
    // keeps one case from affecting the next.
    static std::shared_ptr<ZAVOHomeTopicTableCell> filled(const Feed::Ptr& row)
    {
        auto cell = std::make_shared<ZAVOHomeTopicTableCell>();
        cell->setModel(row);
        cell->refresh();
        return cell;
    }
    // Looks through ten tags although a row shows at most six pictures, so a seventh view made by
    // mistake would be counted too.
    static int pictureViews(ZAVOHomeTopicTableCell& cell)
    {
        int count = 0;
        for (int64_t tag = ZAVOHomeTopicTableCell::kFirstPictureTag; tag < ZAVOHomeTopicTableCell::kFirstPictureTag + 10; ++tag)
            count += cell.backView()->viewWithTag(tag) != nullptr;
        return count;
    }
    // Measures the title as a filled cell lays it out, so the expected heights follow the real
    // label.
    static double titleHeight(const Feed::Ptr& row)
    {
        auto cell = filled(row);
        return cell->titleLabel()->height();
    }
};

TEST_F(ZAVOHomeRowsTest, TopicHeightsFollowThePictures)
{
    const double s = ZAVOHomeTopicTableCell::squareSide();
    // (375 - 100) / 3 is about 91.67, the side of one square in a row of three.
    EXPECT_DOUBLE_EQ(s, (375.0 - 100) / 3);
    struct Case {
        int photos;
        int views;
    };
    // Seven photos with six views is the case that goes over the limit; the others show every
    // photo.
    for (const Case c : { Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 }, Case { 4, 4 }, Case { 7, 6 } }) {
        auto row = topic({ { "attachmentList", photos(c.photos) } });
        const double t = titleHeight(row);
        // With s about 91.67, one or two photos add a fixed 270 to the title height, three add
        // 201.67 for one row of squares, and four or more add 298.33 for two rows. Seven photos
        // therefore measure the same as four.
        const double expected = c.photos <= 2 ? t + 270 : c.photos == 3 ? t + 110 + s : t + 115 + 2 * s;
        EXPECT_NEAR(ZAVOHomeTopicTableCell::heightForModel(row), expected, 0.01) << c.photos << " photos";
        auto cell = filled(row);
        EXPECT_EQ(pictureViews(*cell), c.views) << c.photos << " photos";
        EXPECT_TRUE(cell->contentLabel()->isHidden());
    }
    // No picture: the title and two lines of text.
    auto plain = topic({ { "content", std::string(600, 'a') } });
    auto cell = filled(plain);
    EXPECT_FALSE(cell->contentLabel()->isHidden());
    // The 600 letters need more than two lines, so this also shows that the measure uses the cut
    // label height and not that of the full text.
    EXPECT_NEAR(ZAVOHomeTopicTableCell::heightForModel(plain), titleHeight(plain) + cell->contentLabel()->height() + 110, 0.01);
    EXPECT_LT(cell->contentLabel()->height(), 3 * 20.0) << "two lines at most";
    // Seven pictures: the first six by attId, two rows of three.
    auto seven = filled(topic({ { "attachmentList", photos(7) } }));
    // Tags count on from kFirstPictureTag by position, so + 3 is the first square of the second
    // row and + 5 its last.
    auto* sixth = seven->backView()->viewWithTag(ZAVOHomeTopicTableCell::kFirstPictureTag + 5);
    auto* fourth = seven->backView()->viewWithTag(ZAVOHomeTopicTableCell::kFirstPictureTag + 3);
    ASSERT_TRUE(sixth && fourth);
    EXPECT_DOUBLE_EQ(fourth->left(), 60);
    // Two steps of a square and its gap of 5 put the left edge at 60 + 2 * 96.67, about 253.33.
    EXPECT_NEAR(sixth->left(), 60 + 2 * (s + 5), 0.01);
}

TEST_F(ZAVOHomeRowsTest, OneVideoShowsThePlayMarkTwoDoNot)
{
    // The same "mp4" data is used with one and with two entries, so only the number of videos
    // decides whether the mark shows.
    auto one = filled(topic({ { "attachmentList", photos(1, "mp4") } }));
    EXPECT_FALSE(one->playButton()->isHidden());
    auto* picture = one->backView()->viewWithTag(ZAVOHomeTopicTableCell::kFirstPictureTag);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(one->playButton()->centerX(), picture->centerX(), 0.01);
    EXPECT_NEAR(one->playButton()->centerY(), picture->centerY(), 0.01);
    EXPECT_DOUBLE_EQ(picture->height(), 160);
    auto two = filled(topic({ { "attachmentList", photos(2, "mp4") } }));
    EXPECT_TRUE(two->playButton()->isHidden());
}

TEST_F(ZAVOHomeRowsTest, AuthorCityCountsAndTags)
{
    struct City {
        platform::Json city;
        std::string shown;
    };
    int64_t uid = 5;
    // The second part of a dashed city is shown, a city without dashes is shown whole, and a null
    // one gives "未知". The uid goes up with each case, so no two rows name the same author.
    for (const auto& c : { City { "浙江省-杭州市-西湖区", "杭州市" }, City { "浙江省-杭州市", "杭州市" }, City { "上海", "上海" },
             City { nullptr, "未知" } }) {
        auto cell = filled(topic({ { "fromUser", { { "uid", ++uid }, { "nickname", "甲" }, { "city", c.city } } } }));
        EXPECT_EQ(cell->locationButton()->currentTitle(), c.shown);
    }
    struct Author {
        int64_t uid;
        bool red;
    };
    // The uids lie on both sides of each limit: 10000 and 20000 are still red, 9999 and 20001 are
    // not.
    for (const auto& a : { Author { 9999, false }, Author { 10000, true }, Author { 20000, true }, Author { 20001, false } }) {
        auto cell = filled(topic({ { "fromUser", { { "uid", a.uid }, { "nickname", "乙" } } } }));
        const bool red = cell->authorView()->nameLabel()->textColor() == ui::Color::rgb(255, 76, 76);
        EXPECT_EQ(red, a.red) << a.uid;
    }
    struct Tag {
        int act;
        std::string title;
    };
    // An empty title stands for a hidden tag; 0 and 4 are the values just outside the three known
    // types.
    for (const auto& t : { Tag { 0, "" }, Tag { 1, "活动" }, Tag { 2, "推广" }, Tag { 3, "热度" }, Tag { 4, "" } }) {
        auto cell = filled(topic({ { "feedActType", t.act } }));
        EXPECT_EQ(cell->tagButton()->isHidden(), t.title.empty()) << t.act;
        if (!t.title.empty()) {
            EXPECT_EQ(cell->tagButton()->currentTitle(), t.title);
        }
    }
    auto shop = filled(topic({ { "fromUser", { { "uid", 5 }, { "nickname", "店" }, { "userType", 2 } } } }));
    EXPECT_TRUE(shop->authorView()->shopTagImgView());
    // Refreshed with the same row the author row stays; a change of what it
    // shows makes it anew.
    const auto shownRow = shop->authorView();
    shop->refresh();
    EXPECT_EQ(shop->authorView(), shownRow);
    // The level is changed on the user of the row already shown, without setting the model again,
    // so refresh itself has to notice the difference.
    shop->feed()->fromUser()->setLevel(7);
    shop->refresh();
    EXPECT_NE(shop->authorView(), shownRow);
    EXPECT_EQ(shop->authorView()->levelImgView()->image(), ui::Image::imageNamed("lv7"));
    auto negative = filled(topic({ { "viewCount", -4 }, { "commentCount", -1 } }));
    EXPECT_EQ(negative->viewCountButton()->currentTitle(), "0");
    EXPECT_EQ(negative->replyCountButton()->currentTitle(), "0");
}

TEST_F(ZAVOHomeRowsTest, AReusedTopicCellShowsNothingOfTheLastRow)
{
    // The first row fills all six picture views and shows a tag, so whatever refresh fails to
    // clear would still be there for the second row, which has neither.
    auto cell = filled(topic({ { "attachmentList", photos(7, "mp4") }, { "feedActType", 3 } }));
    ASSERT_EQ(pictureViews(*cell), 6);
    auto next = Feed::importFeedFromObj(feedRow(61, 3, { { "title", "第二条" } }));
    cell->setModel(next);
    cell->refresh();
    EXPECT_EQ(pictureViews(*cell), 0);
    EXPECT_TRUE(cell->tagButton()->isHidden());
    EXPECT_TRUE(cell->playButton()->isHidden());
    EXPECT_FALSE(cell->contentLabel()->isHidden());
    EXPECT_EQ(cell->titleLabel()->text(), "第二条");
}

TEST_F(ZAVOHomeRowsTest, AStoredRowShowsNoMediaTagAsText)
{
    // A row stored without its attachments (the feed read back offline)
    // shows its words; its tags stand for pictures it cannot show.
    const std::string tag = "{#ZAVO class=video value=4A091096-1C2D-4E5F-8A9B-0C1D2E3F4A5B/ZAVO#}";
    struct Case {
        std::string content;
        std::string shown;
    };
    // In the second case the tag and the line break after it vanish from the start, and the tag in
    // the middle goes without leaving a gap. A text of tags alone gives an empty label that is
    // still not hidden. Lower-case tags are removed too, while an opening without its end stays as
    // plain words.
    const Case cases[] = {
        { "宝宝第一次看彩条" + tag, "宝宝第一次看彩条" },
        { tag + "\n早上好" + tag + "晚安", "早上好晚安" },
        { tag, "" },
        { "{#zavo class=image value=att-1/zavo#}小写也是", "小写也是" },
        { "{#ZAVO 没有结尾的只是字", "{#ZAVO 没有结尾的只是字" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        auto row = topic({ { "content", c.content } });
        auto cell = filled(row);
        EXPECT_FALSE(cell->contentLabel()->isHidden());
        EXPECT_EQ(cell->contentLabel()->text(), c.shown);
        // Measured as it is drawn.
        EXPECT_NEAR(ZAVOHomeTopicTableCell::heightForModel(row), titleHeight(row) + cell->contentLabel()->height() + 110, 0.01);
    }
}

TEST_F(ZAVOHomeRowsTest, HugeTextsAreCutBetweenCharacters)
{
    // Each emoji takes two UTF-16 units, so 3,000 of them make 6,000 units, over the cap of 5,000;
    // the title keeps 2,500 whole emoji.
    std::string huge;
    for (int i = 0; i < 3000; ++i)
        huge += "😀";
    auto row = topic({ { "title", huge }, { "content", huge } });
    const double height = ZAVOHomeTopicTableCell::heightForModel(row);
    EXPECT_TRUE(std::isfinite(height));
    auto cell = filled(row);
    EXPECT_EQ(platform::utf16Length(cell->titleLabel()->text()), 5000u);
    EXPECT_EQ(cell->titleLabel()->text(), platform::utf16Prefix(huge, 5000));
}

TEST_F(ZAVOHomeRowsTest, TheOtherRowsKeepTheirHeightsAndPlaceholders)
{
    // Heights are asked for without a row, so these three must not read the model.
    EXPECT_EQ(ZAVOHomeTableCell::heightForModel(nullptr), 70);
    EXPECT_EQ(ZAVOSubjectTableCell::heightForModel(nullptr), 205);
    EXPECT_EQ(ZAVOHomeAdvCell::heightForModel(nullptr), 205);

    // The subject cell takes a Subject as its model, so the feed row is converted first.
    auto subject = Feed::importFeedFromObj(feedRow(50, 5, { { "title", "没有封面的专辑" } }))->FeedConvertToSubject();
    ASSERT_TRUE(subject);
    subject->setCoverImg("");
    ZAVOSubjectTableCell cell;
    cell.setModel(subject);
    cell.refresh();
    EXPECT_EQ(cell.imgView()->image(), ui::Image::imageNamed("图片默认"));
    EXPECT_EQ(cell.tagButton()->currentTitle(), "专辑");
    EXPECT_EQ(cell.titleLabel()->text(), "没有封面的专辑");

    ZAVOHomeAdvCell link;
    // The cover address has the file scheme; the cell must keep the placeholder and not show a
    // local file.
    link.setModel(Feed::importFeedFromObj(feedRow(51, 6, { { "coverImg", "file:///etc/passwd" }, { "title", "推广" } })));
    link.refresh();
    EXPECT_EQ(link.advView()->advImgView()->image(), ui::Image::imageNamed("图片默认"));
    EXPECT_EQ(link.advView()->tagButton()->currentTitle(), "推广");

    ZAVOHomeTableCell line;
    line.setContent(std::string(400, 'x'));
    line.refresh();
    EXPECT_EQ(line.contentLabel()->numberOfLines(), 1);
    // 375 - 10 - 30 leaves 335, and the 400 letters must not widen the label or add a line.
    EXPECT_DOUBLE_EQ(line.contentLabel()->width(), 375 - 10 - 30);
}

} // namespace
