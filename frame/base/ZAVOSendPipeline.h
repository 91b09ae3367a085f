#pragma once
// ZAVOSendPipeline: the send steps every composer that uploads shares.
//
// Each send is an attempt with its own number; every upload result and the
// create call's answer carry it. A result of an attempt that is no longer
// current (it ended, a newer one began, the composer was cancelled or has
// gone) changes nothing, so one attempt makes at most one create call.
//
// An upload pass sends the pictures (or files) of an attempt side by side
// to the media storage. Only entries with something to upload count: a pass
// without any ends at once. A pass ends exactly once, either at its first
// failure (`Options::endAtFirstFailure`, the question and answer composers)
// or when every upload has answered, with the list of those that failed
// (the post composer, which offers to upload those again). A pass that
// ends with a failure ends its attempt too, so a failure is never followed
// by a create call of that attempt.
//
// Her words go out under her name only. A pipeline is made with its
// composer and remembers who was signed in then (a guest is nobody; a
// composer opened by nobody belongs to the first of her to send from it).
// 发布 asks `authorSignedIn()` first: while nobody, a guest or another user
// is signed in (her session ended behind the composer), it offers the login
// and the composer keeps what she wrote and sends nothing; once she is back,
// the same words go under her uid. A pass that ends after her session did
// ends its attempt with no create call (its loading form taken away), and
// offers the login too.
//
// What differs between the composers (how long the screen is held after a
// send, what happens to the unsent entity when a list deletes it) stays in
// the composers; the pipeline only orders the steps.
//
// Main loop only; the upload call-backs hold the pipeline weakly.
#include "platform/foundation/Error.h"
#include "platform/ui/core/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
}

class ZAVOSendPipeline {
public:
    // One file of a pass: a picture (sent as JPEG) or a file on disk (a
    // video), stored under `fileName`.
    struct Upload {
        std::string attId;
        std::string fileName;
        std::shared_ptr<ui::Image> image;
        std::filesystem::path videoPath;
        bool hasContent() const { return image != nullptr || !videoPath.empty(); }
    };
    // What the storage answered for one upload: its address and byte size
    // (a negative size reads as 0).
    struct Stored {
        std::string url;
        int64_t size = 0;
    };
    struct Options {
        bool endAtFirstFailure = true;
    };
    using Uploaded = std::function<void(const Upload& upload, const Stored& stored)>;
    // The pass is over: the failed uploads (empty: every upload is in) and
    // the first failure's error.
    using PassEnded = std::function<void(const std::vector<Upload>& failed, const std::optional<platform::Error>& error)>;
    using Progress = std::function<void(const Upload& upload, unsigned long percent)>;

    ZAVOSendPipeline() : ZAVOSendPipeline(Options {}) {}
    explicit ZAVOSendPipeline(Options options);

    // Whether she who the composer is for is signed in now; when she is
    // not, the login is offered and nothing is to be sent.
    bool authorSignedIn();
    // The uid her words go out under (0 while it is nobody's yet).
    int64_t author() const { return m_state->author; }

    // A new attempt (the previous one, if any, changes nothing from now
    // on); its number.
    uint64_t begin();
    bool isSending() const;
    bool isCurrent(uint64_t attempt) const;
    // Ends the attempt (its create call answered); false when it was not
    // current, and nothing is to be done.
    bool end(uint64_t attempt);
    // Whatever is under way changes nothing from now on.
    void cancel();

    // Uploads the entries with content side by side within `attempt`.
    // `uploaded` runs for each stored file while the attempt is current;
    // `ended` runs once when the pass is over (at once when nothing is to
    // be uploaded). Nothing runs for an attempt that is not current.
    void uploadPass(uint64_t attempt, std::vector<Upload> uploads, Uploaded uploaded, PassEnded ended,
        Progress progress = {});

    // Attempt-guarded call-backs of a create call: each runs only when the
    // attempt is still current, and ends it first.
    template<typename Block>
    auto guarded(uint64_t attempt, Block block)
    {
        std::weak_ptr<State> weak = m_state;
        return [weak, attempt, block = std::move(block)](auto&&... args) {
            auto state = weak.lock();
            if (!state || !state->sending || state->current != attempt)
                return;
            state->sending = false;
            block(std::forward<decltype(args)>(args)...);
        };
    }

    // "attId.jpg" for a picture of a post or answer.
    static std::string pictureFileName(const std::string& attId) { return attId + ".jpg"; }

private:
    struct State {
        uint64_t current = 0;
        bool sending = false;
        int64_t author = 0;
    };
    // The uid signed in now, 0 for nobody or a guest.
    static int64_t signedInUid();
    static bool isAuthorSignedIn(const State& state);
    static void offerLogin();
    struct Pass;
    static void finishOne(const std::shared_ptr<State>& state, const std::shared_ptr<Pass>& pass);

    Options m_options;
    std::shared_ptr<State> m_state;
};
