#pragma once
// CurlLibrary: the libcurl entry points the network thread calls, looked
// up in libcurl opened with dlopen the first time they are asked for, on
// the network thread. A start then maps neither libcurl nor the two dozen
// libraries it needs (TLS, Kerberos, LDAP, SSH, IDN, ...) before its first
// frame; they load beside it, while the first requests wait for them.
//
// The headers give the types and constants; only calls go through here.
// When the library cannot be opened or lacks an entry, `loaded()` is false
// and `error()` says why; no entry may then be called.
#include <curl/curl.h>

#include <string>

namespace platform::net {

struct CurlLibrary {
    // The library this build's headers belong to (libcurl's ABI 4).
    static constexpr const char* kSoname = "libcurl.so.4";

    // Opened once, by the first caller; any thread.
    static const CurlLibrary& shared();

    bool loaded() const { return m_loaded; }
    const std::string& error() const { return m_error; }

    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_pause) easy_pause = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_mime_init) mime_init = nullptr;
    decltype(&::curl_mime_free) mime_free = nullptr;
    decltype(&::curl_mime_addpart) mime_addpart = nullptr;
    decltype(&::curl_mime_name) mime_name = nullptr;
    decltype(&::curl_mime_filename) mime_filename = nullptr;
    decltype(&::curl_mime_type) mime_type = nullptr;
    decltype(&::curl_mime_data) mime_data = nullptr;
    decltype(&::curl_mime_filedata) mime_filedata = nullptr;

private:
    CurlLibrary();
    bool m_loaded = false;
    std::string m_error;
};

} // namespace platform::net
