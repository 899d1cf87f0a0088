#pragma once
// Reads delimited data texts from the built-in resources, one open text at a time, record by
// record. Blank lines and records whose first field starts with "//" are skipped. Quoting stays
// off, so every line cuts; a read that fails all the same ends the records with a warning
// naming the file and the line.
// All operations are class-level and reach the single instance themselves.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/CSingleton.h"
#include "framework/text/DelimitedFieldParser.h"
#include "platform/routine/Routine.h"

namespace CUtility {

class CTextLoader : public CSingleton<CTextLoader> {
public:
    static constexpr std::string_view kTypeName = "CUtility.CTextLoader";

    // Opens the text at the resource path with one delimiter character.
    static engine::Routine OpenAssetBundleOrResource(std::string fileName, char32_t delimiter);
    // With several delimiters; an empty list cuts nothing (each line is one field). An open
    // while another is under way is refused with a warning. When no text is at the path the
    // open ends with no text open.
    static engine::Routine OpenAssetBundleOrResource(std::string fileName,
                                                     std::vector<char32_t> delimiters);

    // The next record, or none at the end, on error or with no text open.
    static std::optional<std::vector<std::string>> ReadLine();
    static void Close();
    // The whole text last opened.
    static const std::string& Text();

    static bool isOpen();
    static const std::string& fileName();

protected:
    void init() override {}
    void OnDestroy() override;

private:
    void close();

    std::string _fileName;
    std::unique_ptr<DelimitedFieldParser> _parser;
    std::string _text;
    bool _openProcess = false;
};

}  // namespace CUtility
