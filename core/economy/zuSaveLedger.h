#pragma once
// The save store's generation and its test trace.
//
// Generation: every save batch (gradual, immediate, a purchase's grant) also writes
// "Save/generation", one more than the generation the store last committed, read inside the
// batch's own transaction. A store therefore tells which save it holds.
//
// Trace (setting save.trace=true; for the kill tests, off for players): just before each
// commit one line on standard output,
//   save-snapshot {"generation":12,"kind":"gradual","values":{"Player/gold":{"type":"text",...}}}
// with every key the batch writes, then "save-trace <kind>-commit"; and at the trace points
// of the saves and purchases, "save-trace <point> [detail]". Each line is flushed at once, so
// a killer that reads it acts at that point. save.trace_hold=<point> makes the game wait there
// (save.trace_hold_seconds, 30 by default) so that a kill lands exactly at it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/save/SaveStore.h"

class zuSaveLedger {
public:
    static constexpr std::string_view SAVE_KEY_GENERATION = "Save/generation";

    // Installs the generation (and the trace, as the settings ask) on every store PlayerPrefs
    // holds from now on.
    static void Install();
    static void Uninstall();
    static bool tracing();

    // "save-trace <point>[ <detail>]" when tracing; held when save.trace_hold names the point.
    static void Trace(std::string_view point, std::string_view detail = {});

    // The generation the next commit of `store` gets: the stored one plus 1; 1 for a store
    // without one or with a broken one (the batch then repairs it).
    static std::int32_t NextGeneration(engine::SaveStore& store);
    // The JSON of one snapshot line (without the "save-snapshot " prefix).
    static std::string SnapshotJson(std::int32_t generation, std::string_view kind,
                                    std::span<const engine::SaveWrite> writes);
};
