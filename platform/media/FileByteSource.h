#pragma once
// Audio bytes of a local file. Only a regular file inside the given folder
// is opened (the path is resolved first, so links and ".." cannot lead out
// of it); anything else fails without being opened.
#include "platform/media/AudioByteSource.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace platform::media {

class FileByteSource final : public AudioByteSource {
public:
    // Whether `path` names a regular file inside `folder` (both resolved).
    static bool isPlayableFile(const std::filesystem::path& path, const std::filesystem::path& folder);

    FileByteSource(const std::filesystem::path& path, const std::filesystem::path& folder);
    bool isOpen() const { return m_file != nullptr; }
    int read(uint8_t* buffer, int size) override;
    bool seekable() const override { return true; }
    int64_t seek(int64_t position) override;
    int64_t size() const override { return m_size; }

private:
    struct Closer {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<FILE, Closer> m_file;
    int64_t m_size = -1;
};

} // namespace platform::media
