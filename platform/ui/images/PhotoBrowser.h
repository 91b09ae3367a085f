#pragma once
// ui::PhotoBrowser: photos full screen, one page per photo, as the photo
// browser component apps use on the phone platform. The photos are images
// or picture addresses (loaded through the image loader); the browser opens
// on a start page, zooming the photo out of the view it came from (its
// source view) and back into it when it closes; a double tap zooms a photo
// in and out, a single tap closes, a horizontal drag turns pages.
//
// A bar runs along the bottom edge, made once per browser by the maker set
// for the app (setToolbarFactory). With every set of photos the bar is fed,
// in this order, whether deletion is allowed, the photos, the delete
// callback and the current page; then the current page on every change, and
// again when the photo on screen has finished loading (its `image` is set). Without a maker the bar shows the page as "2 / 5". When deletion
// is allowed, the bar's delete callback removes the current photo and
// reports its page to deleteBlock; the browser closes when no photo is left.
//
// Differences from the component it stands in for: zooming is by double tap
// only (no pinch), two levels (fitted and twice that).
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class ImageView;
class ScrollView;

class PhotoBrowser : public View {
public:
    static constexpr double kToolbarHeight = 44;
    static constexpr double kAnimationDuration = 0.3;

    struct Photo {
        std::shared_ptr<Image> image; // set, or filled once `url` has loaded
        std::string url;
        std::shared_ptr<Image> placeholder;
        std::weak_ptr<View> sourceView; // where the photo zooms from and back to
        bool save = false;              // saved to the album (kept by the bar)
    };
    using PhotoPtr = std::shared_ptr<Photo>;

    // The bottom bar's side of the browser.
    class Toolbar : public View {
    public:
        using View::View;
        virtual void setShowDelete(bool showDelete) { (void)showDelete; }
        virtual void setPhotos(const std::vector<PhotoPtr>& photos) { (void)photos; }
        virtual void setDeleteBlock(std::function<void()> deleteBlock) { (void)deleteBlock; }
        virtual void setCurrentPhotoIndex(size_t index) { (void)index; }
        std::string className() const override { return "PhotoBrowserToolbar"; }
    };
    using ToolbarFactory = std::function<std::shared_ptr<Toolbar>(Rect frame)>;
    static void setToolbarFactory(ToolbarFactory factory);

    PhotoBrowser();
    ~PhotoBrowser() override;

    void setPhotos(std::vector<Photo> photos);
    const std::vector<PhotoPtr>& photos() const { return m_photos; }
    void setCurrentPhotoIndex(size_t index);
    size_t currentPhotoIndex() const { return m_current; }
    // The bar's delete button follows this whenever it changes.
    void setShowDelete(bool showDelete);
    void setDeleteBlock(std::function<void(size_t page)> block) { m_deleteBlock = std::move(block); }
    void setPageChangedBlock(std::function<void(size_t page)> block) { m_pageChanged = std::move(block); }
    void setDismissBlock(std::function<void()> block) { m_dismissed = std::move(block); }

    // Over the key window's content, zooming out of the start photo's source
    // view.
    void show();
    // Zooms back into the source view and leaves the window.
    void dismiss();
    // Removes the current photo, reporting its page (the bar's delete).
    void deleteCurrentPhoto();

    bool isZoomed() const;
    const std::shared_ptr<Toolbar>& toolbar() const { return m_toolbar; }
    // The image view of a page (tests).
    std::shared_ptr<ImageView> imageViewAt(size_t index) const;

    std::string className() const override { return "PhotoBrowser"; }

protected:
    void layoutSubviews() override;

private:
    class Page;
    struct PagerDelegate;
    void reloadPages();
    void pageDidChange(size_t index);
    void photoDidLoad(const Photo& photo);
    void toggleZoom(Point location);
    Rect sourceRect(const Photo& photo) const;

    std::vector<PhotoPtr> m_photos;
    size_t m_current = 0;
    bool m_showDelete = false;
    bool m_closing = false;
    std::function<void(size_t)> m_deleteBlock;
    std::function<void(size_t)> m_pageChanged;
    std::function<void()> m_dismissed;
    std::shared_ptr<View> m_background;
    std::shared_ptr<ScrollView> m_pager;
    std::shared_ptr<PagerDelegate> m_pagerDelegate;
    std::vector<std::shared_ptr<Page>> m_pages;
    std::shared_ptr<Toolbar> m_toolbar;
};

} // namespace ui
