#pragma once
// ZAVOMusicPageView: one age page of the music board: a grid of albums
// (120 x 180 items) of its segment, fetched once when the page is made and
// read from the store ("ageIndex", "seqId" descending). A tap on an album
// opens it; a tap on its play button opens it playing; both are ignored
// while the loading display shows. A fetch that fails with no album stored
// shows the standard failure over the page, whose "点击重试" (or a pull)
// asks again.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOLoadFailureView.h"
#include "platform/ui/lists/CollectionView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TopicMusic;

class ZAVOMusicPageView final : public ZAVOBaseView,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate {
public:
    static constexpr int64_t kNoContentTag = 1913443;
    using MusicListBlock = std::function<void(const std::shared_ptr<TopicMusic>& album, bool beginPlay)>;

    ZAVOMusicPageView(ui::Rect frame, int32_t boardId, int32_t paragraph);
    std::string className() const override { return "ZAVOMusicPageView"; }

    int32_t boardId() const { return m_boardId; }
    int32_t paragraph() const { return m_paragraph; }
    const std::vector<std::shared_ptr<TopicMusic>>& albumArray() const { return m_albumArray; }
    int32_t currentIndex() const { return m_currentIndex; }
    void setMusicListBlock(MusicListBlock block) { m_musicListBlock = std::move(block); }
    const std::shared_ptr<ui::CollectionView>& collectionView();

    void refreshMusicList();
    void checkNoContentView();
    // Null while no failure shows.
    const std::shared_ptr<ZAVOLoadFailureView>& loadFailureView() const { return m_loadFailureView; }

    int64_t numberOfItemsInSection(ui::CollectionView&, int64_t) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;

private:
    void albumsFailed(const std::optional<platform::Error>& error);

    int32_t m_boardId;
    int32_t m_paragraph;
    std::shared_ptr<ui::CollectionView> m_collectionView;
    std::vector<std::shared_ptr<TopicMusic>> m_albumArray;
    int32_t m_currentIndex = -1;
    MusicListBlock m_musicListBlock;
    std::shared_ptr<ZAVOLoadFailureView> m_loadFailureView;
};
