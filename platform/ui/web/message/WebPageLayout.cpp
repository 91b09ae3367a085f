/*
 * Writes a laid-out page as JSON and reads it back, refusing an answer when a member it needs is
 * missing or one fails its checks. fromText() hands the display list's items to a reader while the
 * text is being parsed and counts the other values against limits; fromJson() starts from a value
 * parsed already. Both end in withDisplay(), which reads the members besides the list. One failure
 * anywhere refuses the whole answer, so a half-filled layout is not returned. toJson() writes the
 * keys these readers look up, so the two sides have to change together.
 */
#include "platform/ui/web/message/WebPageLayout.h"

#include <cmath>

namespace ui {

namespace {

using platform::Json;

Json rectJson(const Rect& r)
{
    return Json::array({ r.x(), r.y(), r.width(), r.height() });
}

std::optional<Rect> rectFrom(const Json& j)
{
    if (!j.is_array() || j.size() != 4)
        return std::nullopt;
    double v[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number())
            return std::nullopt;
        v[i] = j[i].get<double>();
        // isfinite is needed beside the range test: a NaN compares false with any bound and would
        // pass it.
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > WebDisplayList::kMaxCoordinate)
            return std::nullopt;
    }
    // Only the sizes must not be negative, and they may be zero: [-5,0,10,0] is read, [0,0,-1,5]
    // is refused.
    if (v[2] < 0 || v[3] < 0)
        return std::nullopt;
    return Rect { v[0], v[1], v[2], v[3] };
}

// Reads a member of the kind `T` asks, or fails the whole answer.
template<class T>
bool member(const Json& object, const char* key, T& out)
{
    auto it = object.find(key);
    if (it == object.end())
        return false;
    // bool counts as integral for std::is_integral_v, so its branch must come before the
    // integers'. An integer member refuses 1.0, while a double member takes 375 as well as 375.5.
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string())
            return false;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            return false;
    } else if constexpr (std::is_integral_v<T>) {
        if (!it->is_number_integer())
            return false;
    } else {
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return false;
    }
    out = it->get<T>();
    return true;
}

Json formsJson(const WebForms& forms)
{
    Json controls = Json::array();
    for (const auto& c : forms.controls()) {
        Json options = Json::array();
        for (const auto& o : c.options)
            options.push_back(Json::array({ o.value, o.text }));
        // The kind goes as its enumerator's number, so the order of WebFormControl::Kind is part
        // of the format, and formsFrom() takes Hidden as the highest. A new kind after Hidden
        // would be refused until that check is changed.
        controls.push_back({ { "kind", int(c.kind) }, { "type", c.type }, { "name", c.name }, { "id", c.id },
            { "value", c.value }, { "placeholder", c.placeholder }, { "caption", c.caption },
            { "maxLength", c.maxLength }, { "checked", c.checked }, { "disabled", c.disabled },
            { "readOnly", c.readOnly }, { "required", c.required }, { "drawnByPage", c.drawnByPage },
            { "options", std::move(options) }, { "selected", c.selected }, { "form", c.form } });
    }
    Json list = Json::array();
    for (const auto& f : forms.forms()) {
        Json form = { { "method", f.method } };
        // An absent action is left out, not written as an empty text, so that formsFrom() gives
        // back an empty optional.
        if (f.action)
            form["action"] = *f.action;
        list.push_back(std::move(form));
    }
    return { { "url", forms.url() }, { "base", forms.base() }, { "controls", std::move(controls) }, { "forms", std::move(list) } };
}

std::optional<WebForms> formsFrom(const Json& j)
{
    std::string url, base;
    if (!j.is_object() || !member(j, "url", url) || !member(j, "base", base))
        return std::nullopt;
    WebForms forms(url);
    forms.setBase(base);
    auto list = j.find("forms");
    auto controls = j.find("controls");
    if (list == j.end() || !list->is_array() || controls == j.end() || !controls->is_array()
        || controls->size() > WebPageLayout::kMaxControls || list->size() > WebPageLayout::kMaxControls)
        return std::nullopt;
    // The forms are read before the controls because each control's form index is checked against
    // formCount() below.
    for (const auto& f : *list) {
        WebForms::Form form;
        if (!f.is_object() || !member(f, "method", form.method) || (form.method != "GET" && form.method != "POST"))
            return std::nullopt;
        if (f.contains("action")) {
            std::string action;
            if (!member(f, "action", action))
                return std::nullopt;
            form.action = std::move(action);
        }
        forms.forms().push_back(std::move(form));
    }
    for (const auto& cj : *controls) {
        WebFormControl c;
        int kind = 0;
        int64_t maxLength = 0;
        if (!cj.is_object() || !member(cj, "kind", kind) || kind < 0 || kind > int(WebFormControl::Kind::Hidden)
            || !member(cj, "type", c.type) || !member(cj, "name", c.name) || !member(cj, "id", c.id)
            || !member(cj, "value", c.value) || !member(cj, "placeholder", c.placeholder)
            || !member(cj, "caption", c.caption) || !member(cj, "maxLength", maxLength) || maxLength < 0
            || !member(cj, "checked", c.checked) || !member(cj, "disabled", c.disabled)
            || !member(cj, "readOnly", c.readOnly) || !member(cj, "required", c.required)
            || !member(cj, "drawnByPage", c.drawnByPage) || !member(cj, "selected", c.selected)
            || !member(cj, "form", c.form))
            return std::nullopt;
        c.kind = WebFormControl::Kind(kind);
        // A larger limit is lowered, so 3,000,000,000 becomes 2,147,483,647; 0, which means no
        // limit, stays 0.
        c.maxLength = size_t(std::min<int64_t>(maxLength, INT32_MAX));
        auto options = cj.find("options");
        if (options == cj.end() || !options->is_array())
            return std::nullopt;
        for (const auto& o : *options) {
            if (!o.is_array() || o.size() != 2 || !o[0].is_string() || !o[1].is_string())
                return std::nullopt;
            c.options.push_back({ o[0].get<std::string>(), o[1].get<std::string>() });
        }
        // WebForms uses selected as an index into options after testing only for a negative one,
        // so the upper end has to be checked here. With three options, -1 to 2 pass and 3 is
        // refused.
        if (c.selected < -1 || c.selected >= int(c.options.size()) || c.form < -1 || c.form >= int(forms.formCount()))
            return std::nullopt;
        // This uses the maxLength set above, and only for typed text: a maxlength on a checkbox
        // does not cut its value. The byte limit holds for every kind.
        c.value = WebFormSubmission::capped(c.value, c.isTextEntry() ? c.maxLength : 0, WebFormControl::kMaxValueBytes);
        forms.controls().push_back(std::move(c));
    }
    return forms;
}

Json areasJson(const std::vector<WebPageLayout::Area>& areas)
{
    Json out = Json::array();
    for (const auto& a : areas) {
        Json boxes = Json::array();
        for (const auto& b : a.boxes)
            boxes.push_back(rectJson(b));
        Json area = { { "boxes", std::move(boxes) }, { "frame", rectJson(a.frame) }, { "target", a.target } };
        if (a.url)
            area["url"] = *a.url;
        out.push_back(std::move(area));
    }
    return out;
}

// boxesLeft is a budget that the caller carries from one list to the next, lowered by each area's
// boxes: with 10 left, an area of 4 leaves 6, and one of 7 after it is refused. On false, out may
// already hold the areas read before the failure, so the caller has to drop it.
bool areasFrom(const Json& j, const char* key, std::vector<WebPageLayout::Area>& out, size_t& boxesLeft)
{
    auto list = j.find(key);
    if (list == j.end() || !list->is_array() || list->size() > WebPageLayout::kMaxAreas)
        return false;
    for (const auto& aj : *list) {
        WebPageLayout::Area area;
        auto boxes = aj.is_object() ? aj.find("boxes") : aj.end();
        if (!aj.is_object() || boxes == aj.end() || !boxes->is_array() || boxes->size() > boxesLeft
            || !member(aj, "target", area.target))
            return false;
        boxesLeft -= boxes->size();
        for (const auto& b : *boxes) {
            auto box = rectFrom(b);
            if (!box)
                return false;
            area.boxes.push_back(*box);
        }
        // A missing frame reads as null, which rectFrom() refuses, so each area must have one.
        // value() throws on anything but an object, which the check above has ruled out.
        auto frame = rectFrom(aj.value("frame", Json()));
        if (!frame)
            return false;
        area.frame = *frame;
        if (aj.contains("url")) {
            std::string url;
            if (!member(aj, "url", url))
                return false;
            area.url = std::move(url);
        }
        out.push_back(std::move(area));
    }
    return true;
}

// A list of picture addresses, at most kMaxPictures.
bool addressesFrom(const Json& json, const char* key, std::vector<std::string>& out)
{
    auto list = json.find(key);
    if (list == json.end() || !list->is_array() || list->size() > WebPageLayout::kMaxPictures)
        return false;
    for (const auto& p : *list) {
        if (!p.is_string())
            return false;
        out.push_back(p.get<std::string>());
    }
    return true;
}

} // namespace

platform::Json WebPageLayout::toJson() const
{
    Json frames = Json::array();
    // A control without a frame is written as null to keep its place, since label targets are
    // indices into this list.
    for (const auto& f : controlFrames)
        frames.push_back(f ? rectJson(*f) : Json());
    Json out = { { "title", title }, { "width", width }, { "height", height }, { "overBudget", overBudget },
        { "display", display.toJson() }, { "links", areasJson(links) }, { "labels", areasJson(labels) },
        { "controlFrames", std::move(frames) }, { "pictures", pictures }, { "sizedPictures", sizedPictures },
        { "picturesSettled", picturesSettled } };
    if (forms)
        out["forms"] = formsJson(*forms);
    // When no bound was met the member is left out, and withDisplay() then leaves the layout's
    // defaults as they are.
    if (bounded.cut || bounded.elements || bounded.text || bounded.flattened)
        out["bounded"] = { { "cut", bounded.cut }, { "elements", bounded.elements }, { "text", bounded.text },
            { "flattened", bounded.flattened } };
    return out;
}

// Reads an answer parsed already. The limits on the text's size, its nesting and the values
// besides the list are applied in fromText() and not here.
std::optional<WebPageLayout> WebPageLayout::fromJson(const platform::Json& json)
{
    // This test has to come first, since value() below throws on anything but an object.
    if (!json.is_object())
        return std::nullopt;
    auto display = WebDisplayList::fromJson(json.value("display", Json()));
    if (!display)
        return std::nullopt;
    return withDisplay(json, std::move(*display));
}

// Parses with a callback that sees each value as it comes: the top object's members at depth 1,
// the display items at depth 2 and an item's own values at depth 3. cancel may be null; once its
// flag is seen set, the result is empty, the same as for a refused answer.
std::optional<WebPageLayout> WebPageLayout::fromText(std::string_view text, const std::atomic<bool>* cancel)
{
    // Both limits are checked before the parse starts, so a text nested too deep does not reach
    // the parser.
    if (text.size() > kMaxAnswerBytes || platform::jsonNestingDepth(text) > platform::kMaxJsonDepth)
        return std::nullopt;
    // The display list's items (arrays in the array under the top object's
    // "display") go to the reader as each ends and are dropped from the
    // parse; the rest is counted as it comes. Once the answer is refused,
    // everything read after is dropped.
    WebDisplayList::Reader reader;
    bool failed = false, inDisplay = false, displaySeen = false, lastKeyDisplay = false;
    size_t values = 0, textBytes = 0, itemValues = 0;
    // Counts what stays in memory besides the display list. Keys below the top object count like
    // values: a link's "target":3 adds two values and six bytes of text. The top object's own keys
    // are taken by the first branch below and not counted.
    auto other = [&](const Json& value) {
        if (value.is_string())
            textBytes += value.get_ref<const std::string&>().size();
        if (++values > kMaxOtherValues || textBytes > kMaxOtherTextBytes)
            failed = true;
    };
    Json json = Json::parse(text, [&](int depth, Json::parse_event_t event, Json& parsed) {
        // Returning false does not end the parse, it only drops the value, so failed is set to
        // have every later event dropped here as well.
        if (failed || (cancel && *cancel)) {
            failed = true;
            return false;
        }
        using Event = Json::parse_event_t;
        // A key's event comes before its value's, so the name is remembered to tell the display
        // array from the other arrays at depth 1. A "display" key deeper down is not taken for it.
        if (depth == 1 && event == Event::key) {
            lastKeyDisplay = parsed == "display";
        } else if (depth == 1 && event == Event::array_start && lastKeyDisplay) {
            // The reader takes the items of one list, so a second "display" member is refused and
            // not added to the first.
            if (displaySeen)
                failed = true;
            inDisplay = displaySeen = true;
        } else if (depth == 1 && event == Event::array_end && inDisplay) {
            inDisplay = false;
        } else if (inDisplay) {
            // An item's own values are held until it ends, within its
            // bounds: no string longer than a run, no more values than a
            // run's words take (three a word, a byte a word at least).
            if (depth == 2 && event == Event::array_start)
                itemValues = 0;
            // Starts and ends of arrays count too: ["f",0,40,375,10,255] comes to 8, its six
            // values and the array's two events.
            if ((event == Event::value && parsed.is_string() && parsed.get_ref<const std::string&>().size() > WebDisplayList::kMaxRunBytes)
                || ++itemValues > 3 * WebDisplayList::kMaxRunBytes + 16)
                failed = true;
            if (depth == 2 && event == Event::array_end) {
                if (!reader.add(parsed))
                    failed = true;
                // The item has been handed to the reader, so dropping it keeps the items from
                // piling up in json, where "display" stays an empty array.
                return false;
            }
            if (depth == 2 && (event == Event::value || event == Event::object_end)) {
                failed = true; // an item that is not an array
                return false;
            }
        } else if (event == Event::value || event == Event::key || event == Event::array_start || event == Event::object_start) {
            other(parsed);
        }
        return !failed;
    }, false);
    // A syntax error shows as a discarded value and not as an exception, because of the false
    // passed last to parse. displaySeen is still false when "display" is absent or is not an
    // array.
    if (failed || json.is_discarded() || !json.is_object() || !displaySeen)
        return std::nullopt;
    auto display = reader.finish();
    if (!display)
        return std::nullopt;
    return withDisplay(json, std::move(*display));
}

std::optional<WebPageLayout> WebPageLayout::withDisplay(const platform::Json& json, WebDisplayList display)
{
    WebPageLayout layout;
    if (!json.is_object() || !member(json, "title", layout.title) || !member(json, "width", layout.width)
        || !member(json, "height", layout.height) || !member(json, "overBudget", layout.overBudget))
        return std::nullopt;
    // member() has refused numbers that are not finite, so only the range is left to check.
    if (layout.width < 0 || layout.height < 0 || layout.width > WebDisplayList::kMaxCoordinate
        || layout.height > WebDisplayList::kMaxCoordinate)
        return std::nullopt;
    layout.display = std::move(display);
    // Links and labels draw on one budget: the boxes that the links take are no longer there for
    // the labels.
    size_t boxesLeft = kMaxBoxes;
    if (!areasFrom(json, "links", layout.links, boxesLeft) || !areasFrom(json, "labels", layout.labels, boxesLeft))
        return std::nullopt;
    auto frames = json.find("controlFrames");
    if (frames == json.end() || !frames->is_array() || frames->size() > kMaxControls)
        return std::nullopt;
    for (const auto& f : *frames) {
        // The empty entry keeps the indices of the frames after it in step with what toJson()
        // wrote.
        if (f.is_null()) {
            layout.controlFrames.emplace_back();
            continue;
        }
        auto frame = rectFrom(f);
        if (!frame)
            return std::nullopt;
        layout.controlFrames.push_back(*frame);
    }
    // The pictures the page sized, and whether its pictures settled, may go
    // unsaid: none, and not yet.
    if (!addressesFrom(json, "pictures", layout.pictures)
        || (json.contains("sizedPictures") && !addressesFrom(json, "sizedPictures", layout.sizedPictures))
        || (json.contains("picturesSettled") && !member(json, "picturesSettled", layout.picturesSettled)))
        return std::nullopt;
    // The key is looked for first because operator[] on a const object needs it to be there. An
    // answer without forms is read and leaves layout.forms empty, while malformed forms refuse it.
    if (json.contains("forms")) {
        layout.forms = formsFrom(json["forms"]);
        if (!layout.forms)
            return std::nullopt;
    }
    if (auto bounded = json.find("bounded"); bounded != json.end()) {
        auto& b = layout.bounded;
        if (!bounded->is_object() || !member(*bounded, "cut", b.cut) || !member(*bounded, "elements", b.elements)
            || !member(*bounded, "text", b.text) || !member(*bounded, "flattened", b.flattened))
            return std::nullopt;
    }
    // This waits until the control frames are read, as their number sets the range: with two
    // frames, the targets -1, 0 and 1 pass and 2 is refused.
    for (const auto& label : layout.labels)
        if (label.target < -1 || label.target >= int(layout.controlFrames.size()))
            return std::nullopt;
    return layout;
}

} // namespace ui
