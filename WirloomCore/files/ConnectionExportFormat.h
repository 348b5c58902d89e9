#pragma once

#include "model/Vocabulary.h"

// The three forms a document is handed out in: a stage sheet, a spreadsheet, the native JSON.
enum class ConnectionExportFormat { txt, csv, json };

template <> struct Vocabulary<ConnectionExportFormat> {
    static std::span<const VocabularyEntry<ConnectionExportFormat>> entries();
};

// The extension of an exported file, without the dot.
QString fileExtension(ConnectionExportFormat format);
// One sentence on what the form holds, in the interface language of the moment.
QString detail(ConnectionExportFormat format);
