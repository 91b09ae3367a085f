/*
 * Guards a composer's uploads and its create call with one shared State: the attempt number, a
 * sending flag and the author's uid. A send goes through authorSignedIn(), begin() and
 * uploadPass(), then a create call closed by guarded() or end(). Each pass has its own Pass,
 * shared by its upload call-backs, and finishOne() counts their answers down until the caller's
 * end call-back runs. The call-backs lock State weakly and compare attempt numbers, so late
 * answers fall away.
 */
#include "frame/base/ZAVOSendPipeline.h"

#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/core/ZAVOThirdPartManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"

#include <algorithm>

// Bookkeeping of one uploadPass() call, kept alive by its upload call-backs. `pending` counts the
// answers still awaited, and once `ended` is set later answers are ignored.
struct ZAVOSendPipeline::Pass {
    uint64_t attempt = 0;
    bool endAtFirstFailure = true;
    size_t pending = 0;
    bool ended = false;
    std::vector<Upload> failed;
    std::optional<platform::Error> error;
    Uploaded uploaded;
    PassEnded passEnded;
};

ZAVOSendPipeline::ZAVOSendPipeline(Options options)
    : m_options(options)
    , m_state(std::make_shared<State>())
{
    m_state->author = signedInUid();
}

int64_t ZAVOSendPipeline::signedInUid() { return Account::isGuestAccount() ? 0 : currentUid(); }

// With author 0 whoever is signed in passes; with author 7 only uid 7 does. A guest reads as uid 0
// and is refused either way.
bool ZAVOSendPipeline::isAuthorSignedIn(const State& state)
{
    const int64_t uid = signedInUid();
    return uid != 0 && (state.author == 0 || state.author == uid);
}

void ZAVOSendPipeline::offerLogin() { ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoLogin); }

bool ZAVOSendPipeline::authorSignedIn()
{
    if (!isAuthorSignedIn(*m_state)) {
        offerLogin();
        return false;
    }
    // Binds a composer opened by nobody: if uid 7 sends first, author turns from 0 to 7 and uid 9
    // is refused from then on.
    m_state->author = signedInUid();
    return true;
}

uint64_t ZAVOSendPipeline::begin()
{
    m_state->sending = true;
    return ++m_state->current;
}

bool ZAVOSendPipeline::isSending() const { return m_state->sending; }

// Both tests are needed: end() leaves the number unchanged, so only the flag rules out a finished
// attempt, while after a new begin() only the number rules out the old one.
bool ZAVOSendPipeline::isCurrent(uint64_t attempt) const { return m_state->sending && attempt == m_state->current; }

bool ZAVOSendPipeline::end(uint64_t attempt)
{
    if (!isCurrent(attempt))
        return false;
    m_state->sending = false;
    return true;
}

void ZAVOSendPipeline::cancel()
{
    ++m_state->current;
    m_state->sending = false;
}

void ZAVOSendPipeline::finishOne(const std::shared_ptr<State>& state, const std::shared_ptr<Pass>& pass)
{
    if (pass->ended || pass->pending == 0 || --pass->pending > 0)
        return;
    pass->ended = true;
    if (!pass->failed.empty()) {
        state->sending = false;
    } else if (!isAuthorSignedIn(*state)) {
        // Her session ended while her files went up: the create call would
        // go under whoever holds the phone now.
        state->sending = false;
        // Drops the caller's call-back without running it, so what it captured is released even
        // while upload call-backs still hold the pass.
        pass->passEnded = nullptr;
        HUDZAVOAddition::dismiss();
        offerLogin();
        return;
    }
    auto ended = std::move(pass->passEnded);
    if (ended)
        ended(pass->failed, pass->error);
}

void ZAVOSendPipeline::uploadPass(uint64_t attempt, std::vector<Upload> uploads, Uploaded uploaded, PassEnded ended,
    Progress progress)
{
    if (!isCurrent(attempt))
        return;
    auto pass = std::make_shared<Pass>();
    pass->attempt = attempt;
    pass->endAtFirstFailure = m_options.endAtFirstFailure;
    pass->uploaded = std::move(uploaded);
    pass->passEnded = std::move(ended);
    // An entry without content would never answer, and `pending` would then never reach zero.
    uploads.erase(std::remove_if(uploads.begin(), uploads.end(), [](const Upload& u) { return !u.hasContent(); }),
        uploads.end());
    pass->pending = uploads.size();
    if (uploads.empty()) {
        pass->ended = true;
        if (pass->passEnded)
            pass->passEnded({}, std::nullopt);
        return;
    }
    std::weak_ptr<State> weak = m_state;
    auto live = [weak, pass]() -> std::shared_ptr<State> {
        auto state = weak.lock();
        if (!state || pass->ended || !state->sending || state->current != pass->attempt)
            return nullptr;
        return state;
    };
    for (const Upload& upload : uploads) {
        auto onProgress = [live, progress, upload](unsigned long percent) {
            if (progress && live())
                progress(upload, percent);
        };
        auto onSuccess = [live, pass, upload](const platform::sdk::TaeMediaEngine::UploadSession& session,
                             const std::string& url) {
            auto state = live();
            if (!state)
                return;
            // Runs before finishOne(), so the caller has the last file's address when the pass
            // ends.
            if (pass->uploaded)
                pass->uploaded(upload, Stored { url, std::max<int64_t>(0, int64_t(session.size)) });
            // The call-back may have cancelled the attempt.
            if (live())
                finishOne(state, pass);
        };
        auto onError = [live, pass, upload](const platform::Error& error) {
            auto state = live();
            if (!state)
                return;
            pass->failed.push_back(upload);
            if (!pass->error)
                pass->error = error;
            if (pass->endAtFirstFailure) {
                // Makes the next decrement the last: with three uploads pending, a first failure
                // sets 1, and finishOne() takes it to 0.
                pass->pending = 1;
            }
            finishOne(state, pass);
        };
        if (upload.image)
            ZAVOThirdPartManage::sharedInstance().uploadImage(*upload.image, upload.fileName, onProgress, onSuccess, onError);
        else
            ZAVOThirdPartManage::sharedInstance().uploadVideo(upload.videoPath, upload.fileName, onProgress, onSuccess, onError);
        // An upload may fail while it is being started; the remaining ones are then not begun.
        if (pass->ended)
            break;
    }
}
