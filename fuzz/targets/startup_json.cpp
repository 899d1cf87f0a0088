// The two documents the start-up downloads (the endpoint settings and the server data), read
// field by field as the intro reads them, the server time parsed in its fixed form.
//   input: document text
#include <string>

#include "framework/runtime/DateTime.h"
#include "framework/web/CJson.h"
#include "fuzz/FuzzTarget.h"

IDLEMART_FUZZ_TARGET(startup_json) {
    using CUtility::CJson;
    const std::optional<nlohmann::json> document =
        CJson::ParseObject(idlemart::fuzz::AsText(data, size));
    if (!document) return 0;
    FUZZ_CHECK(document->is_object());

    // {"billingServer": {"protocol", "host", "port", "timeout"}}
    const nlohmann::json& server = CJson::GetObject(*document, "billingServer");
    FUZZ_CHECK(server.is_object());
    CJson::GetString(server, "protocol");
    CJson::GetString(server, "host");
    CJson::GetInt32(server, "port");
    CJson::GetInt32(server, "timeout");

    // {"time": "yyyy-MM-dd HH:mm:ss", "version": "1.2.3"}
    const std::string time = CJson::GetString(*document, "time");
    if (const auto moment = CUtility::DateTime::TryParseExact(time, "yyyy-MM-dd HH:mm:ss")) {
        FUZZ_CHECK(moment->ticks() >= 0 && moment->ticks() <= CUtility::DateTime::MaxTicks);
    }
    CJson::GetString(*document, "version");

    // A nested record read as text, number or record gives the empty value, never a throw.
    CJson::GetString(*document, "billingServer");
    CJson::GetInt32(*document, "billingServer");
    CJson::GetObject(*document, "time");
    return 0;
}
