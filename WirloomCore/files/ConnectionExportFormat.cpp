/*
 * Holds the constant tables that name and describe the export forms in French and English, and
 * answers lookups of their file extensions and details from them.
 */
#include "ConnectionExportFormat.h"

#include "ConnectionDocumentFile.h"

namespace {
// Each row holds the value, its raw text, then the French and English names.
constexpr VocabularyEntry<ConnectionExportFormat> exportFormatEntries[] = {
    { ConnectionExportFormat::txt, "txt", "Fiche régie (.txt)", "Stage Sheet (.txt)" },
    { ConnectionExportFormat::csv, "csv", "Tableau (.csv)", "Spreadsheet (.csv)" },
    { ConnectionExportFormat::json, "json", "Configuration JSON (.wirloom)",
        "JSON Configuration (.wirloom)" },
};

// Each form needs a row here as well as in the table above, since detail() looks only here.
constexpr VocabularyText<ConnectionExportFormat> exportFormatDetails[] = {
    { ConnectionExportFormat::txt,
        "Résumé lisible des cibles OSC, périphériques MIDI, routes et presets.",
        "Readable summary of OSC targets, MIDI devices, routes, and presets." },
    { ConnectionExportFormat::csv,
        "Colonnes Source, Canal, Plage Entrée, Plage Sortie, Cible et Adresse OSC.",
        "Source, Channel, Input Range, Output Range, Target, and OSC Address columns." },
    { ConnectionExportFormat::json, "Format natif complet de Wirloom.",
        "Full native Wirloom document format." },
};
} // namespace

std::span<const VocabularyEntry<ConnectionExportFormat>>
Vocabulary<ConnectionExportFormat>::entries()
{
    // The span points at a constant with static storage, so it stays valid for the whole run.
    return exportFormatEntries;
}

QString fileExtension(ConnectionExportFormat format)
{
    // JSON exports are native documents and take the native extension, not their raw text "json";
    // the other two use theirs.
    if (format == ConnectionExportFormat::json)
        return ConnectionDocumentFile::fileExtension();
    return rawValue(format);
}

QString detail(ConnectionExportFormat format)
{
    return localizedText<ConnectionExportFormat>(exportFormatDetails, format);
}
