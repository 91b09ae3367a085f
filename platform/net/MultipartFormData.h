#pragma once
// The body of a multipart form (multipart/form-data): text fields and file
// parts in the order they were appended. A file part holds its bytes, or
// names a file on disk that is read when the request is sent.
#include <filesystem>
#include <string>
#include <vector>

namespace platform::net {

class MultipartFormData {
public:
    struct Part {
        std::string name;
        std::string fileName; // empty for a text field
        std::string mimeType; // empty for a text field
        std::string data;
        std::filesystem::path file; // set: the bytes come from this file
        bool isFile() const { return !fileName.empty() || !file.empty(); }
    };

    void appendText(std::string name, std::string value);
    void appendData(std::string name, std::string data, std::string fileName, std::string mimeType);
    // False (and nothing appended) when `file` is not a readable regular file.
    bool appendFile(std::string name, const std::filesystem::path& file, std::string fileName, std::string mimeType);

    void append(Part part) { m_parts.push_back(std::move(part)); }

    const std::vector<Part>& parts() const { return m_parts; }
    bool empty() const { return m_parts.empty(); }

private:
    std::vector<Part> m_parts;
};

} // namespace platform::net
