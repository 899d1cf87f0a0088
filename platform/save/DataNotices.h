#pragma once
// What the player must hear about their data files: a damaged file that was kept aside (the
// game goes on without it), a file that could not be written (the game goes on and keeps what
// was saved before).
//
// Each notice is logged, written as one line to the line sink (the game points it at standard
// error) and queued for the window, which shows it in a dialog. A write failure is told once
// per outage: again only after a write of the same file has succeeded, so an auto-save that
// keeps failing on a full disk does not repeat itself every 30 seconds.
//
// Called from the save store and the services' state files, which may run on other threads in
// tests, so the board is locked.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The player's data files.
enum class DataFile { Save, StoreTransactions, Notifications };

struct DataNotice {
    enum class Kind { Damaged, WriteFailed };
    Kind kind = Kind::Damaged;
    DataFile file = DataFile::Save;
    std::filesystem::path path;    // the file concerned
    std::filesystem::path keptAs;  // Damaged: where its bytes are now
    std::string reason;            // for the log
};

class DataNotices {
public:
    // Notices waiting for the window beyond this many drop the oldest (a headless run never
    // takes them).
    static constexpr std::size_t kMaxPending = 8;

    static void Damaged(DataFile file, const std::filesystem::path& path,
                        const std::filesystem::path& keptAs, std::string_view reason);
    static void WriteFailed(DataFile file, const std::filesystem::path& path,
                            std::string_view reason);
    // Ends an outage of `file`: its next failure is told again.
    static void WriteSucceeded(DataFile file);

    // The one line a notice is told in, "idlemart: ...".
    static std::string Line(const DataNotice& notice);

    // Receives each notice's line; none (the default): the notice is only logged and queued.
    using LineSink = std::function<void(const std::string& line)>;
    static void SetLineSink(LineSink sink);
    // Writes each line to standard error, as the game does.
    static void SendLinesToStandardError();

    // The oldest notice not yet shown, removed from the queue.
    static std::optional<DataNotice> TakePending();
    static std::size_t pendingCount();

    // Forgets the queue and every outage (tests, and a new game over a new store).
    static void Clear();
};

}  // namespace engine
