/*
 * Keeps one delimited text open on the singleton and hands out its records. Opening is a routine:
 * it closes the previous text, waits for the asset bundle manager to deliver the asset, then
 * builds a parser over its text. A set _parser is what counts as open, so while an open is waiting
 * isOpen() is false and ReadLine() returns nothing. _openProcess keeps two opens from overlapping.
 */
#include "framework/text/CTextLoader.h"

#include <exception>

#include "framework/resources/CAssetBundleManager.h"
#include "framework/runtime/Debug.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"

namespace CUtility {

namespace {

// Clears the under-way mark however the open ends, also when its routine is stopped while
// waiting (its owner destroyed): a mark left set would refuse every later open.
struct OpenMark {
    engine::Ref<CTextLoader> loader;
    bool* mark;
    ~OpenMark() {
        // mark points into the loader, so it may be written only while the loader still exists.
        if (loader) *mark = false;
    }
};

}  // namespace

engine::Routine CTextLoader::OpenAssetBundleOrResource(std::string fileName, char32_t delimiter) {
    // The parentheses matter: braces would build a list of two characters, code point 1 and the
    // delimiter.
    std::vector<char32_t> delimiters(1, delimiter);
    engine::Routine opening = OpenAssetBundleOrResource(std::move(fileName), std::move(delimiters));
    co_yield std::move(opening);
}

engine::Routine CTextLoader::OpenAssetBundleOrResource(std::string fileName,
                                                       std::vector<char32_t> delimiters) {
    CTextLoader* self = Instance();
    const engine::Ref<CTextLoader> alive(self);
    if (self->_openProcess) {
        Debug::LogWarningFormat("{0}.Open() : 다른 열기 작업이 진행 중입니다 (취소된 파일: {1})",
                                kTypeName, fileName);
        co_return;
    }
    self->close();
    self->_fileName = fileName;
    self->_openProcess = true;
    // Made only after the refusal above, so a refused open does not clear the mark of the one
    // still running.
    const OpenMark mark{alive, &self->_openProcess};

    // The callback shares ownership of this slot, so a delivery after the routine has ended still
    // writes to live memory.
    auto received = std::make_shared<std::shared_ptr<engine::TextAsset>>();
    engine::Routine getting = CAssetBundleManager::GetAsset<engine::TextAsset>(
        fileName, [received](std::shared_ptr<engine::TextAsset> asset) { *received = asset; });
    co_yield std::move(getting);  // built first: see CAssetBundleManager.cpp on temporaries
    // self is a plain pointer and would dangle if the loader was destroyed during the wait.
    if (!alive) co_return;
    if (!*received) {
        Debug::LogErrorFormat("{0}.Open() : 파일 열기 실패 ({1})", kTypeName, fileName);
        self->_fileName.clear();
        co_return;
    }
    self->_text = std::string((*received)->text());
    auto parser =
        std::make_unique<DelimitedFieldParser>(StructuredTextParser::FromText, self->_text);
    parser->SetSourceName(fileName);
    if (delimiters.empty()) delimiters.push_back(U'\0');
    try {
        parser->SetDelimiters(delimiters);
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("{0}.Open() : {1} ({2})", kTypeName, e.what(), fileName);
        self->_fileName.clear();
        co_return;
    }
    parser->SetIgnoreBlankLines(true);
    self->_parser = std::move(parser);
    Debug::LogFormat("{0}.Open() : 파일을 열었습니다 ({1})", kTypeName, fileName);
}

std::optional<std::vector<std::string>> CTextLoader::ReadLine() {
    CTextLoader* self = Instance();
    if (!self->_parser) return std::nullopt;
    try {
        while (!self->_parser->EndOfFile()) {
            std::optional<TextFields> fields = self->_parser->ReadFields();
            if (!fields) break;
            if (fields->Count() == 0 || (*fields)[0].starts_with("//")) continue;
            return fields->ToArray();
        }
    } catch (const std::exception& e) {
        // The caller gets the same empty result as at the end of the text; only this warning tells
        // the two apart.
        Debug::LogWarningFormat("{0} : Failed ReadFields()\r\n: {1}", kTypeName, e.what());
    }
    return std::nullopt;
}

void CTextLoader::close() {
    if (!_parser) return;
    _parser->Dispose();
    _parser.reset();
    // The name is logged before it is cleared. _text is left alone, so Text() still works after a
    // close.
    Debug::LogFormat("{0}.Close() : 파일 닫음 ({1})", kTypeName, _fileName);
    _fileName.clear();
    engine::Resources::UnloadUnusedAssets();
}

void CTextLoader::Close() {
    Instance()->close();
}

const std::string& CTextLoader::Text() {
    return Instance()->_text;
}

bool CTextLoader::isOpen() {
    return static_cast<bool>(Instance()->_parser);
}

const std::string& CTextLoader::fileName() {
    return Instance()->_fileName;
}

void CTextLoader::OnDestroy() {
    close();
    CSingleton<CTextLoader>::OnDestroy();
}

}  // namespace CUtility
