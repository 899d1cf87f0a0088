// The two documents the start-up downloads, read by the intro's own rules: the endpoint
// settings, the server data, its clock in the fixed form and the version gate.
//   input: document NUL installed version
#include <string>

#include "fuzz/FuzzTarget.h"
#include "scenes/StartupDocuments.h"

IDLEMART_FUZZ_TARGET(startup_documents) {
    using StartupDocuments::VersionVerdict;
    const auto pieces = idlemart::fuzz::SplitPieces(idlemart::fuzz::AsText(data, size), 2);
    const std::string_view installed = pieces[1];
    StartupDocuments::ReadUrlDataSet(pieces[0]);
    const auto server = StartupDocuments::ReadServerData(pieces[0]);
    if (!server) return 0;
    if (const auto seconds = StartupDocuments::ServerSeconds(server->time)) {
        FUZZ_CHECK(*seconds >= 0);
    }
    // A version is never older than itself, and of two versions at most one is the older.
    FUZZ_CHECK(StartupDocuments::CompareVersion(server->version, server->version) !=
               VersionVerdict::Older);
    if (StartupDocuments::CompareVersion(installed, server->version) == VersionVerdict::Older) {
        FUZZ_CHECK(StartupDocuments::CompareVersion(server->version, installed) ==
                   VersionVerdict::Current);
    }
    return 0;
}
