/*
 * Lets a test drive playback code by hand, with no sound and no waiting for a song to end.
 * ScriptedPlayer writes the commands it gets into `calls` and the sources into `sources`, answers
 * position and duration from plain fields, and reports events to its delegate only when the test
 * calls finish() or changeState(). writeSong() supplies real files for code that looks in the
 * download folder.
 */
#pragma once
// Test pieces of the music area: a scripted audio player and generated songs.
#include "platform/media/AudioPlayer.h"
#include "platform/media/SampleSongWriter.h"
#include "service/media/ZAVODownloadHandler.h"

#include <filesystem>
#include <string>
#include <vector>

namespace musictest {

// A player whose position, duration and events the test sets.
class ScriptedPlayer : public platform::media::AudioPlayer {
public:
    ScriptedPlayer()
        : AudioPlayer(nullOutput())
    {
    }
    // Static because it runs while the base class is still being constructed, before this object's
    // own members exist.
    static platform::media::AudioPlayerOptions nullOutput()
    {
        platform::media::AudioPlayerOptions options;
        options.output = "null";
        return options;
    }
    // Held as a plain pointer without ownership: the delegate has to outlive later events or be
    // cleared with null, which turns finish() and changeState() into no-ops.
    void setDelegate(platform::media::AudioPlayerDelegate* delegate) override { m_delegate = delegate; }
    void setDataSource(const platform::media::AudioDataSource& source, platform::media::AudioQueueItemIdPtr newItem) override
    {
        sources.push_back(source);
        // Kept as the current item, which finish() reports unless the test names another one.
        item = std::move(newItem);
        loaded = true;
        calls.push_back("play " + source.url);
    }
    // These four commands are only recorded. They leave `loaded` and `item` as they are and send
    // no state change, so a test that needs one calls changeState() itself.
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    void stop() override { calls.push_back("stop"); }
    void dispose() override { calls.push_back("dispose"); }
    double progress() override { return position; }
    double duration() const override { return length; }
    bool hasCurrentItem() const override { return loaded; }

    // The player's end of an item (its current one by default).
    void finish(platform::media::AudioQueueItemIdPtr which = nullptr,
        platform::media::AudioPlayerStopReason reason = platform::media::AudioPlayerStopReason::Eof)
    {
        // Passing another id plays out the end of an item that is no longer the current one.
        if (m_delegate)
            m_delegate->audioPlayerDidFinishPlayingQueueItem(which ? which : item, reason, position, length);
    }
    void changeState(int state, int previous)
    {
        if (m_delegate)
            m_delegate->audioPlayerStateChanged(
                static_cast<platform::media::AudioPlayerState>(state), static_cast<platform::media::AudioPlayerState>(previous));
    }

    double position = 0;
    double length = 0;
    bool loaded = false;
    std::vector<std::string> calls;
    std::vector<platform::media::AudioDataSource> sources;
    platform::media::AudioQueueItemIdPtr item;

private:
    platform::media::AudioPlayerDelegate* m_delegate = nullptr;
};

// A generated song of `seconds` in the music download folder, named `name`.
inline std::filesystem::path writeSong(const std::string& name, double seconds)
{
    auto folder = ZAVODownloadHandler::getLocalFileDirectory();
    std::filesystem::create_directories(folder);
    auto file = folder / name;
    // An existing file is reused whatever its length: after a call with 2 seconds, the same name
    // with 5 still yields the 2-second song. Use a new name for a new length.
    if (!std::filesystem::exists(file))
        platform::media::SampleSongWriter::writeMp3(file, platform::media::SampleSongWriter::melody(2, seconds));
    return file;
}

} // namespace musictest
