#pragma once
// ZAVOItemInfo: one row of the app's choosers (the selection sheet, the
// vertical selector, the category grid): a picture, a main title, a second
// line and the id of the object it stands for. GetItemArrayFromObjArry()
// turns an array of entities into rows with the builder of the first
// entity's kind, so that choosers never look at the entities themselves.
#include "platform/store/Forward.h"
#include "platform/ui/images/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOItemInfo {
public:
    using Ptr = std::shared_ptr<ZAVOItemInfo>;
    using Rows = std::vector<Ptr>;
    using Objects = std::vector<platform::store::ObjectPtr>;

    int32_t parentObjNSIntegerId() const { return m_parentObjNSIntegerId; }
    void setParentObjNSIntegerId(int32_t id) { m_parentObjNSIntegerId = id; }
    const std::optional<std::string>& parentObjNSStringId() const { return m_parentObjNSStringId; }
    void setParentObjNSStringId(std::optional<std::string> id) { m_parentObjNSStringId = std::move(id); }
    const std::optional<std::string>& imageUrl() const { return m_imageUrl; }
    void setImageUrl(std::optional<std::string> url) { m_imageUrl = std::move(url); }
    // A ready picture, shown instead of loading imageUrl.
    const std::shared_ptr<ui::Image>& img() const { return m_img; }
    void setImg(std::shared_ptr<ui::Image> img) { m_img = std::move(img); }
    const std::optional<std::string>& bigTitle() const { return m_bigTitle; }
    void setBigTitle(std::optional<std::string> title) { m_bigTitle = std::move(title); }
    const std::optional<std::string>& smaliiTitle() const { return m_smaliiTitle; }
    void setSmaliiTitle(std::optional<std::string> title) { m_smaliiTitle = std::move(title); }
    // 0: a round picture (people); 1: a square one with corners of 5 (boards).
    int32_t imagetype() const { return m_imagetype; }
    void setImagetype(int32_t type) { m_imagetype = type; }

    // Rows by the builder of the first object's kind; none for an empty
    // array or a kind without a builder (an Account, for one). The other
    // objects' kinds are not looked at.
    static std::optional<Rows> GetItemArrayFromObjArry(const Objects& objects);

    // The builders, tried in order on the first object: a kind test and the
    // maker of the rows of a whole array.
    struct Builder {
        std::function<bool(const platform::store::ManagedObject&)> accepts;
        std::function<Rows(const Objects&)> build;
    };
    static const std::vector<Builder>& builders();

private:
    int32_t m_parentObjNSIntegerId = 0;
    std::optional<std::string> m_parentObjNSStringId;
    std::optional<std::string> m_imageUrl;
    std::shared_ptr<ui::Image> m_img;
    std::optional<std::string> m_bigTitle;
    std::optional<std::string> m_smaliiTitle;
    int32_t m_imagetype = 0;
};
