#pragma once
// The app's folders, as the platform's sandbox gives them: one application
// root holding documents, caches, application support, logs and tmp, plus
// the settings file and the keychain file. The root is
// $ZAVO_HOME, else $XDG_DATA_HOME/zavo, else ~/.local/share/zavo; tests set it
// with setRoot(). Folders are made on first use with mode 0700.
#include <filesystem>
#include <string>

namespace platform {

class Folders {
public:
    static std::filesystem::path root();
    static void setRoot(std::filesystem::path root); // empty: back to the default

    static std::filesystem::path documents();
    static std::filesystem::path caches();
    static std::filesystem::path applicationSupport();
    static std::filesystem::path logs();
    static std::filesystem::path tmp();
    static std::filesystem::path settingsFile();
    static std::filesystem::path keychainFolder();
    static std::filesystem::path keychainFile();

    // Makes `dir` (and parents) with mode 0700 when missing; returns it.
    static std::filesystem::path ensure(const std::filesystem::path& dir);
    // Writes `data` to `file` through a temporary file and a rename, so a
    // crash leaves either the old or the new file. `mode` applies to the file.
    // The temporary file is ".<name>.<pid>.XXXXXX" beside it; the first
    // write of a run into a folder sweeps the temporary files that writers
    // no longer running left there (sweepStaleTemporaries).
    static bool writeAtomically(const std::filesystem::path& file, const std::string& data, unsigned mode = 0600);
    // Removes the temporary files of writeAtomically in `folder` whose
    // writer was interrupted: those of a process that no longer runs, and
    // those of the earlier unnumbered form (".<name>.XXXXXX" beside
    // "<name>") older than kStaleTemporaryAge. Returns how many went.
    static size_t sweepStaleTemporaries(const std::filesystem::path& folder);
    static constexpr double kStaleTemporaryAge = 60;
    static bool readFile(const std::filesystem::path& file, std::string& out);
    // Renames a damaged `file` to "<file>.damaged-<seconds>" (a further "-N"
    // when that name is taken, so an earlier damaged copy is never replaced)
    // and returns the new path; empty when the rename failed.
    static std::filesystem::path moveAside(const std::filesystem::path& file);
};

} // namespace platform
