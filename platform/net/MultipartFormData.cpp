/*
 * Collects the parts of a form and fills in a file name and type where the caller gave none.
 */
#include "platform/net/MultipartFormData.h"

#include <unistd.h>

namespace platform::net {

void MultipartFormData::appendText(std::string name, std::string value)
{
    m_parts.push_back(Part { std::move(name), {}, {}, std::move(value), {} });
}

void MultipartFormData::appendData(std::string name, std::string data, std::string fileName, std::string mimeType)
{
    // With no path stored, the file name alone makes isFile() true; left empty, the bytes would be
    // sent as a text field.
    if (fileName.empty())
        fileName = "file";
    if (mimeType.empty())
        mimeType = "application/octet-stream";
    m_parts.push_back(Part { std::move(name), std::move(fileName), std::move(mimeType), std::move(data), {} });
}

bool MultipartFormData::appendFile(std::string name, const std::filesystem::path& file, std::string fileName, std::string mimeType)
{
    // The error_code overload reports a failed lookup as false where the other would throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || ::access(file.c_str(), R_OK) != 0)
        return false;
    if (fileName.empty())
        fileName = file.filename().string();
    if (mimeType.empty())
        mimeType = "application/octet-stream";
    m_parts.push_back(Part { std::move(name), std::move(fileName), std::move(mimeType), {}, file });
    return true;
}

} // namespace platform::net
