/*
 * Runs an upload as a chain of main-loop steps: a multipart POST of the file, a check of the reply
 * for a usable address, the policy's call-back, then the success report. A failure at one step
 * ends the chain, so the call-back is sent only for a stored file. One shared Upload object
 * travels through the handlers and carries the parameters, the notification and the session being
 * filled in. Script and log live in a static state apart from the engine, which holds the HTTP
 * client and the global notification.
 */
#include "platform/sdk/TaeMediaEngine.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpClient.h"
#include "platform/net/MultipartFormData.h"

namespace platform::sdk {

namespace {

struct MediaEngineState {
    TaeMediaEngine::Script script;
    SdkCallLog log;
};

MediaEngineState& mediaEngineState()
{
    static MediaEngineState s;
    return s;
}

Error badReplyError()
{
    return Error(Error::kURLErrorDomain, Error::kBadServerResponse, "服务器无法识别文件。");
}

} // namespace

// Held by shared_ptr in each pending handler, so it lives until the last of them is gone, long
// after upload() has returned.
struct TaeMediaEngine::Upload {
    UploadParameters parameters;
    Notification notification;
    UploadSession session;
    unsigned long lastPercent = 0;
    // Needed beside lastPercent, which starts at 0: without it a first report of 0 percent would
    // look like a repeat and be dropped.
    bool reportedProgress = false;
};

TaeMediaEngine::UploadParameters TaeMediaEngine::UploadParameters::withData(std::string data, std::string space,
    std::string fileName, std::string dir)
{
    UploadParameters p;
    p.data = std::move(data);
    p.space = std::move(space);
    p.fileName = std::move(fileName);
    p.dir = std::move(dir);
    return p;
}

TaeMediaEngine::UploadParameters TaeMediaEngine::UploadParameters::withFilePath(std::filesystem::path path,
    std::string space, std::string fileName, std::string dir)
{
    // The data stays empty; upload() recognises a file upload by the non-empty filePath alone.
    UploadParameters p = withData({}, std::move(space), std::move(fileName), std::move(dir));
    p.filePath = std::move(path);
    return p;
}

std::string TaeMediaEngine::UploadSession::description() const
{
    return Json { { "space", space }, { "dir", dir }, { "fileName", fileName }, { "url", url }, { "size", size } }
        .dump();
}

TaeMediaEngine& TaeMediaEngine::shared()
{
    // The private constructor makes this the only instance, so the `this` captured by pending
    // handlers stays valid until static destruction.
    static TaeMediaEngine engine;
    return engine;
}

TaeMediaEngine::TaeMediaEngine()
    : m_client(std::make_unique<net::HttpClient>(""))
{
    // The handlers ignore the decoded JSON they are passed; the upload's reply is parsed from its
    // text in storedFileUrl().
    m_client->setResponseSerializer(net::HttpResponseSerializer(net::HttpResponseSerializer::Kind::Data));
}

TaeMediaEngine::~TaeMediaEngine() = default;

std::string TaeMediaEngine::mediaUploadUrl()
{
    auto url = Configuration::shared().optionalString(kMediaUploadUrlKey);
    // An address configured as empty counts as not configured.
    return url && !url->empty() ? *url : kDefaultMediaUploadUrl;
}

void TaeMediaEngine::setGlobalNotification(Notification notification)
{
    mediaEngineState().log.record("setGlobalNotification");
    m_global = std::move(notification);
}

void TaeMediaEngine::upload(UploadParameters parameters, Notification notification)
{
    auto& s = mediaEngineState();
    // When both a path and data are given, the path wins and the data is not sent.
    bool fromFile = !parameters.filePath.empty();
    // Recorded before the parameters are moved away below. The size is that of the in-memory data,
    // so an upload made by withFilePath() logs 0.
    s.log.record("upload",
        { { "space", parameters.space }, { "fileName", parameters.fileName }, { "dir", parameters.dir },
            { "fromFile", fromFile }, { "size", parameters.data.size() },
            { "callbackUrls", parameters.policy.callbackUrls }, { "callbackBody", parameters.policy.callbackBody },
            { "callbackBodyType", parameters.policy.callbackBodyType } });

    auto upload = std::make_shared<Upload>();
    upload->parameters = std::move(parameters);
    upload->notification = std::move(notification);
    upload->session.space = upload->parameters.space;
    upload->session.dir = upload->parameters.dir;
    upload->session.fileName = upload->parameters.fileName;

    if (s.script.failure) {
        Error error = *s.script.failure;
        // Posted instead of called directly, so a scripted failure arrives through the main loop
        // like a network one, not from inside upload().
        RunLoop::main().post([this, upload, error] { fail(upload, error); });
        return;
    }

    net::MultipartFormData form;
    for (const auto& [name, value] : upload->parameters.fields)
        form.appendText(name, value);
    form.appendText("space", upload->parameters.space);
    form.appendText("dir", upload->parameters.dir);
    form.appendText("name", upload->parameters.fileName);
    // The type follows from the source of the bytes, not from the file name's extension.
    const char* mime = fromFile ? "video/mp4" : "image/jpeg";
    if (fromFile) {
        std::error_code ec;
        // With the error_code overload a missing file sets ec where the other overload would
        // throw. The size is then meaningless, but the failure report does not carry the session.
        upload->session.size = static_cast<int64_t>(std::filesystem::file_size(upload->parameters.filePath, ec));
        if (ec || !form.appendFile("file", upload->parameters.filePath, upload->parameters.fileName, mime)) {
            Error error(Error::kURLErrorDomain, -1100, "文件不存在。");
            RunLoop::main().post([this, upload, error] { fail(upload, error); });
            return;
        }
    } else {
        upload->session.size = static_cast<int64_t>(upload->parameters.data.size());
        form.appendData("file", upload->parameters.data, upload->parameters.fileName, mime);
    }

    auto request = m_client->requestSerializer().multipartFormRequest("POST", mediaUploadUrl(), Json::object(),
        std::move(form));
    auto op = m_client->operationWithRequest(
        std::move(request),
        [this, upload](const net::HttpClient::OperationPtr& op, const Json&) {
            // A successful HTTP status is not enough: a reply without a usable address fails the
            // upload, and no call-back is sent.
            auto url = storedFileUrl(op->responseString());
            if (!url) {
                fail(upload, badReplyError());
                return;
            }
            // Must be set before sendCallback(), since succeed() reads the address from the
            // session.
            upload->session.url = std::move(*url);
            sendCallback(upload);
        },
        [this, upload](const net::HttpClient::OperationPtr&, const Error& error) { fail(upload, error); });
    op->setUploadProgressBlock([this, upload](size_t, int64_t total, int64_t expected) {
        // Without a known positive total there is no percentage, and zero would divide by zero.
        if (expected <= 0)
            return;
        // Integer division rounds down: 150000 of 200000 bytes gives 75, and 199999 gives 99, so
        // 100 appears only once all the bytes are counted. Repeats of the same percentage are
        // dropped below.
        auto percent = static_cast<unsigned long>(total * 100 / expected);
        if (upload->reportedProgress && percent == upload->lastPercent)
            return;
        upload->reportedProgress = true;
        upload->lastPercent = percent;
        for (auto* n : { &upload->notification, &m_global })
            if (n->progress)
                n->progress(percent);
    });
    m_client->enqueue(op);
}

// Second step of the chain. Only the first call-back address is used, and with no address the
// upload succeeds at once. The reply's content is ignored; whether the request succeeded decides
// the outcome.
void TaeMediaEngine::sendCallback(const std::shared_ptr<Upload>& upload)
{
    const UploadPolicy& policy = upload->parameters.policy;
    if (policy.callbackUrls.empty()) {
        succeed(upload);
        return;
    }
    net::HttpRequest request;
    request.method = "POST";
    request.url = policy.callbackUrls.front();
    request.body = policy.callbackBody;
    request.timeoutInterval = 30;
    if (!policy.callbackBodyType.empty())
        request.setHeader("Content-Type", policy.callbackBodyType);
    if (!policy.callbackHost.empty())
        request.setHeader("Host", policy.callbackHost);
    auto op = m_client->operationWithRequest(
        std::move(request), [this, upload](const net::HttpClient::OperationPtr&, const Json&) { succeed(upload); },
        [this, upload](const net::HttpClient::OperationPtr&, const Error& error) {
            log::error("media upload call-back failed: {}", error.description());
            // The file is already stored by now, yet the upload counts as failed and its address
            // is not passed on.
            fail(upload, error);
        });
    m_client->enqueue(op);
}

// Reads the global notification at the moment of the report, so one set while the upload was
// running is told too.
void TaeMediaEngine::succeed(const std::shared_ptr<Upload>& upload)
{
    for (auto* n : { &upload->notification, &m_global })
        if (n->success)
            n->success(upload->session, upload->session.url);
}

void TaeMediaEngine::fail(const std::shared_ptr<Upload>& upload, const Error& error)
{
    for (auto* n : { &upload->notification, &m_global })
        if (n->failed)
            n->failed(error);
}

// Checks in turn that the text parses, is an object, and has a string under "url"; this order
// keeps find() and get_ref() from running on the wrong JSON type. The address is returned as
// written, not normalised.
std::optional<std::string> TaeMediaEngine::storedFileUrl(std::string_view replyText)
{
    auto reply = platform::parseJson(replyText);
    if (!reply || !reply->is_object())
        return std::nullopt;
    auto url = reply->find("url");
    if (url == reply->end() || !url->is_string())
        return std::nullopt;
    // The address goes into posts and is loaded by every reader: a web
    // address or nothing.
    if (!Url(url->get_ref<const std::string&>()).isWebAddress())
        return std::nullopt;
    return url->get<std::string>();
}

TaeMediaEngine::Script& TaeMediaEngine::script()
{
    return mediaEngineState().script;
}

SdkCallLog& TaeMediaEngine::log()
{
    return mediaEngineState().log;
}

void TaeMediaEngine::resetForTests()
{
    mediaEngineState() = MediaEngineState();
    // Emptied before the cancel below, so a failure reported by a cancelled operation cannot reach
    // an old global notification.
    shared().m_global = Notification();
    shared().m_client->cancelAllOperations();
}

} // namespace platform::sdk
