/*
 * Binds libcurl's functions at run time: the first call of shared() runs the constructor, which
 * opens the library and fills one function pointer per entry. The outcome is settled once, so a
 * failure stays for the rest of the process and callers must check loaded() before using an entry.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace platform::net {

const CurlLibrary& CurlLibrary::shared()
{
    // Never destroyed: the network thread calls into it until it stops.
    static const CurlLibrary* library = new CurlLibrary;
    return *library;
}

CurlLibrary::CurlLibrary()
{
    // Kept open for the life of the process: handles outlive every caller.
    void* module = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // dlerror may return null, and its text lasts only until a later dl call, so it is copied
        // into m_error.
        const char* why = ::dlerror();
        m_error = std::string("cannot open ") + kSoname + (why ? std::string(": ") + why : std::string());
        return;
    }
    bool complete = true;
    auto find = [&](auto& entry, const char* name) {
        // The cast takes its type from the member, so each pointer gets the signature the header
        // declares.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(module, name));
        // Only the first missing name is reported; the lookups go on, so some pointers may be set
        // even when loaded() is false.
        if (!entry && complete) {
            complete = false;
            m_error = std::string(kSoname) + " has no " + name;
        }
    };
    find(global_init, "curl_global_init");
    find(easy_strerror, "curl_easy_strerror");
    find(easy_init, "curl_easy_init");
    find(easy_reset, "curl_easy_reset");
    find(easy_cleanup, "curl_easy_cleanup");
    find(easy_setopt, "curl_easy_setopt");
    find(easy_getinfo, "curl_easy_getinfo");
    find(easy_pause, "curl_easy_pause");
    find(multi_init, "curl_multi_init");
    find(multi_cleanup, "curl_multi_cleanup");
    find(multi_add_handle, "curl_multi_add_handle");
    find(multi_remove_handle, "curl_multi_remove_handle");
    find(multi_perform, "curl_multi_perform");
    find(multi_info_read, "curl_multi_info_read");
    find(multi_poll, "curl_multi_poll");
    find(multi_wakeup, "curl_multi_wakeup");
    find(slist_append, "curl_slist_append");
    find(slist_free_all, "curl_slist_free_all");
    find(mime_init, "curl_mime_init");
    find(mime_free, "curl_mime_free");
    find(mime_addpart, "curl_mime_addpart");
    find(mime_name, "curl_mime_name");
    find(mime_filename, "curl_mime_filename");
    find(mime_type, "curl_mime_type");
    find(mime_data, "curl_mime_data");
    find(mime_filedata, "curl_mime_filedata");
    m_loaded = complete;
}

} // namespace platform::net
