/*
 * Opens the media module once per process, asks its entry point for the back end and keeps either
 * that object or the reason there is none. shared() does this under a once_flag, and loadFailure()
 * and require() go through it first, so the outcome is settled before they read it. A failed load
 * is final: later calls get nullptr again without another try. isLoaded() only looks at a flag and
 * never starts the load.
 */
#include "platform/media/MediaBackend.h"

#include "platform/foundation/Logger.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

#ifndef ZAVO_MEDIA_BACKEND_MODULE
#error "ZAVO_MEDIA_BACKEND_MODULE names the media back end's module file"
#endif

namespace platform::media {

namespace {

struct BackendLoad {
    std::once_flag once;
    MediaBackend* backend = nullptr;
    std::string failure;
    // Atomic because isLoaded() reads it without passing through call_once, perhaps while another
    // thread is still loading.
    std::atomic<bool> loaded { false };
};

BackendLoad& backendLoad()
{
    static BackendLoad* load = new BackendLoad; // kept past exit: decoders may outlive statics
    return *load;
}

} // namespace

std::filesystem::path MediaBackend::modulePath()
{
    return ZAVO_MEDIA_BACKEND_MODULE;
}

MediaBackend* MediaBackend::shared()
{
    auto& load = backendLoad();
    std::call_once(load.once, [&load] {
        auto path = modulePath();
        // Never closed: its code runs as long as any decoder or encoder it
        // made. Local, so its FFmpeg symbols stay out of everyone's way.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            load.failure = "the media back end cannot be loaded: " + std::string(why ? why : path.string());
        } else if (auto* entry = reinterpret_cast<MediaBackend* (*)()>(::dlsym(module, kEntryPoint)); !entry) {
            load.failure = "the media back end has no " + std::string(kEntryPoint);
        } else {
            load.backend = entry();
            if (!load.backend)
                load.failure = "the media back end did not start";
        }
        if (load.backend)
            log::info("media back end loaded from {}", path.string());
        else
            log::error("{}", load.failure);
        load.loaded = load.backend != nullptr;
    });
    return load.backend;
}

std::string MediaBackend::loadFailure()
{
    // Makes sure the load has run; once call_once has returned the text no longer changes, so
    // copying it needs no lock.
    shared();
    return backendLoad().failure;
}

MediaBackend* MediaBackend::require(std::string& failure)
{
    auto* backend = shared();
    if (!backend)
        failure = loadFailure();
    return backend;
}

bool MediaBackend::isLoaded()
{
    return backendLoad().loaded;
}

} // namespace platform::media
