/*
 * Checks reading JSON records by field name without exceptions. ParseObject gives a document only
 * if the whole text is one JSON object; GetObject, GetString and GetInt32 then read from it, and
 * nested records are reached by chaining GetObject. A missing or mistyped field reads as an empty
 * record, "" or 0, so a caller cannot tell it from a field that really holds that value.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "framework/web/CJson.h"

using CUtility::CJson;

namespace {

TEST(CJsonTest, ReadsTheEndpointRecordByName) {
    const auto doc = CJson::ParseObject(
        R"({"billingServer":{"timeout":5,"host":"game.example","port":-1,"protocol":"https",)"
        R"("extra":[1,2]},"note":"ignored"})");
    ASSERT_TRUE(doc);
    const auto& server = CJson::GetObject(*doc, "billingServer");
    EXPECT_EQ(CJson::GetString(server, "protocol"), "https");
    EXPECT_EQ(CJson::GetString(server, "host"), "game.example");
    EXPECT_EQ(CJson::GetInt32(server, "port"), -1);
    EXPECT_EQ(CJson::GetInt32(server, "timeout"), 5);
}

// What a hostile or broken document can hold: each field reads empty instead of throwing.
TEST(CJsonTest, MissingOrMistypedFieldsReadEmpty) {
    const auto doc = CJson::ParseObject(
        R"({"s":7,"n":"443","f":443.0,"half":1.5,"big":4294967296,"neg":-2147483649,)"
        R"("min":-2147483648,"max":2147483647,"nul":null,"obj":"text","arr":[1]})");
    ASSERT_TRUE(doc);
    struct IntCase {
        const char* name;
        std::int32_t expected;
    };
    // Numbers in strings are not converted, and 443.0 is accepted only because it is whole.
    // Cutting 4294967296 to 32 bits would also give 0, but -2147483649 would become 2147483647, so
    // "neg" is the case that proves a range check.
    const IntCase ints[] = {{"n", 0},   {"f", 443},           {"half", 0},         {"big", 0},
                            {"neg", 0}, {"min", -2147483648}, {"max", 2147483647}, {"nul", 0},
                            {"arr", 0}, {"missing", 0}};
    for (const auto& c : ints)
        EXPECT_EQ(CJson::GetInt32(*doc, c.name), c.expected) << c.name;
    for (const char* name : {"s", "nul", "arr", "missing"})
        EXPECT_EQ(CJson::GetString(*doc, name), "") << name;
    // A nested record that is not an object reads as an empty one, down any depth.
    const auto& notRecord = CJson::GetObject(*doc, "obj");
    EXPECT_TRUE(notRecord.is_object() && notRecord.empty());
    EXPECT_EQ(CJson::GetString(CJson::GetObject(notRecord, "deeper"), "host"), "");
    EXPECT_EQ(CJson::GetInt32(nlohmann::json::array({1, 2}), "0"), 0);  // not a record at all
}

TEST(CJsonTest, OnlyObjectsParse) {
    for (const std::string text : {"", "not json", "[1,2]", "\"text\"", "42", "{\"a\":1",
                                   "{\"a\":\"\xff\"}",  // invalid UTF-8
                                   "{\"a\":1} trailing"}) {
        // "[1,2]", "\"text\"" and "42" are valid JSON but still refused, because the top level
        // must be an object.
        EXPECT_FALSE(CJson::ParseObject(text)) << text;
    }
    // An object without fields is a success, distinct from a failed parse, and white space around
    // it is allowed.
    EXPECT_TRUE(CJson::ParseObject("  {}  "));
}

}  // namespace
