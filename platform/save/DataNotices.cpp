/*
 * Turns a damaged file or a failed write into one line of text, logs it, queues the notice for the
 * window and hands the line to the sink. Damaged and WriteFailed both build a DataNotice and pass
 * it to Tell; WriteFailed first tests the file's outage flag, which WriteSucceeded lowers again.
 * The shared state sits in one Board behind one mutex, and that mutex is not held while a line is
 * logged or the sink runs.
 */
#include "platform/save/DataNotices.h"

#include <array>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/log/Log.h"

namespace engine {

namespace {

struct Board {
    std::mutex mutex;
    std::deque<DataNotice> pending;
    std::array<bool, 3> failing{};  // by DataFile: an outage was told and has not ended
    DataNotices::LineSink sink;
};

// Built on the first call, so a notice raised while other globals are still being set up finds a
// ready board. The language makes this first call thread-safe.
Board& board() {
    static Board b;
    return b;
}

// Relies on the enumerators counting up from 0: Save is 0, Notifications is 2. A fourth data file
// needs a larger Board::failing, or its index falls outside the array.
std::size_t Index(DataFile file) {
    return static_cast<std::size_t>(file);
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view DamagedText(DataFile file) {
    switch (file) {
        case DataFile::Save:
            return "the save data was damaged; it was kept as \"{kept}\" and the game starts anew";
        case DataFile::StoreTransactions:
            return "the store's record of unfinished purchases was damaged; it was kept as "
                   "\"{kept}\" and the record starts empty";
        case DataFile::Notifications:
            return "the list of scheduled notifications was damaged; it was kept as \"{kept}\" "
                   "and the list starts empty";
    }
    // Reached only by a value outside the enumeration; Line then gives the bare prefix.
    return {};
}

std::string_view WriteFailedText(DataFile file) {
    switch (file) {
        case DataFile::Save:
            return "the game could not be saved to \"{path}\" ({reason}); it plays on, the last "
                   "save is kept and the next save tries again";
        case DataFile::StoreTransactions:
            return "the store could not write \"{path}\" ({reason}); a purchase it cannot "
                   "record is not made, and earlier records are kept";
        case DataFile::Notifications:
            return "the notifications could not be written to \"{path}\" ({reason}); the "
                   "earlier list is kept";
    }
    return {};
}

// One pass, so that a path or reason holding a placeholder's name stays as it is.
std::string Fill(std::string_view text, const DataNotice& notice) {
    const std::pair<std::string_view, std::string> values[] = {
        {"{path}", notice.path.string()},
        {"{kept}", notice.keptAs.string()},
        {"{reason}", notice.reason}};
    std::string out;
    // No step in the loop header: each turn moves on by a whole placeholder or by one character.
    // In `to "{path}"` the brace is at 4, so the path is appended and the scan goes on at 10, the
    // closing quote.
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [name, value] : values) {
            // Near the end substr returns a shorter piece, which simply compares unequal.
            if (text.substr(at, name.size()) == name) {
                out += value;
                at += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[at++];
    }
    return out;
}

// Takes the notice by value because it ends up in the queue. The line must be made first, since
// the move empties the notice.
void Tell(DataNotice notice) {
    const std::string line = DataNotices::Line(notice);
    Log::Error("data : " + line);
    Board& b = board();
    DataNotices::LineSink sink;
    {
        std::lock_guard lock(b.mutex);
        // Makes room before adding: with 8 waiting, the ninth pushes out the first. Testing for
        // equality is enough because the queue grows only here, one notice at a time under the
        // lock.
        if (b.pending.size() == DataNotices::kMaxPending) b.pending.pop_front();
        b.pending.push_back(std::move(notice));
        // The copy lets the sink run without the lock, so a sink may call DataNotices itself
        // without a deadlock. A sink replaced at this moment can still receive this one line.
        sink = b.sink;
    }
    if (sink) sink(line);
}

}  // namespace

std::string DataNotices::Line(const DataNotice& notice) {
    const std::string text =
        Fill(notice.kind == DataNotice::Kind::Damaged ? DamagedText(notice.file)
                                                      : WriteFailedText(notice.file),
             notice);
    return "idlemart: " + text;
}

// Has no outage check, unlike WriteFailed: each call is told.
void DataNotices::Damaged(DataFile file, const std::filesystem::path& path,
                          const std::filesystem::path& keptAs, std::string_view reason) {
    Tell({.kind = DataNotice::Kind::Damaged,
          .file = file,
          .path = path,
          .keptAs = keptAs,
          .reason = std::string(reason)});
}

void DataNotices::WriteFailed(DataFile file, const std::filesystem::path& path,
                              std::string_view reason) {
    {
        Board& b = board();
        std::lock_guard lock(b.mutex);
        // Test and set happen under one lock, so of two threads failing on the same file only one
        // tells it. The block ends before Tell, which locks the same non-recursive mutex.
        if (b.failing[Index(file)]) return;
        b.failing[Index(file)] = true;
    }
    Tell({.kind = DataNotice::Kind::WriteFailed,
          .file = file,
          .path = path,
          .keptAs = {},
          .reason = std::string(reason)});
}

// Lowering a flag that is already down changes nothing, so a caller can report each success
// without knowing whether an outage was on.
void DataNotices::WriteSucceeded(DataFile file) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    b.failing[Index(file)] = false;
}

void DataNotices::SetLineSink(LineSink sink) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    b.sink = std::move(sink);
}

void DataNotices::SendLinesToStandardError() {
    SetLineSink([](const std::string& line) {
        const std::string text = line + "\n";
        // Text and newline go out in one call, so another thread's output to stderr cannot land
        // between them.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    });
}

std::optional<DataNotice> DataNotices::TakePending() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    if (b.pending.empty()) return std::nullopt;
    DataNotice notice = std::move(b.pending.front());
    b.pending.pop_front();
    return notice;
}

std::size_t DataNotices::pendingCount() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    return b.pending.size();
}

// The line sink is left in place.
void DataNotices::Clear() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    b.pending.clear();
    b.failing.fill(false);
}

}  // namespace engine
