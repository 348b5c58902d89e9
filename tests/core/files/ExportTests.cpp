/*
 * Compares the text exported as a stage sheet, CSV or JSON with expected text written out in full,
 * or with a committed golden file. All exports go through the exported helper, and
 * sampleDocument() supplies the awkward values: long names, quotes, a lone carriage return, a
 * missing target and near-whole numbers. The sheet's headers follow the current language, so tests
 * that compare them set it first.
 */
#include "SampleDocument.h"
#include "files/ConnectionDocumentFile.h"
#include "model/Localization.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Without a route list the document's own routes are exported; a list, even an empty one, is
// passed on as the selection.
QString exported(const ConnectionDocument &document, ConnectionExportFormat format,
    const std::optional<QList<ConnectionRoute>> &routes = std::nullopt)
{
    return ConnectionDocumentFile::exportText(document, routes, format);
}

const QString rule = QString(84, u'─');

// Columns are padded and cut to fixed widths: 18 characters for a target name, 26 for a source and
// 24 for the ranges. "/une/adresse/vraiment/tres/longue" therefore stops after "tres". Numbers
// close enough to whole lose their decimals, so 126.9999995 shows as 127 and 1e-07 as 0, while
// 0.999 shows as 1.00. A route whose target is missing shows a dash.
QString frenchSheet()
{
    return QStringList {
        "WIRLOOM — CONCERT D'ÉTÉ",
        "OSC IN : :8020 | CIBLES : 3 | ROUTES : 4 | PRESETS : 3",
        rule,
        "CIBLES OSC :",
        "  [1] Kinevo             -> 127.0.0.1:2337",
        "  [2] Très Longue Cible  -> 127.0.0.2:9000",
        "  [3] 127.0.0.3:9001     -> 127.0.0.3:9001",
        "",
        "PRESETS / SNAPSHOTS :",
        "  • Intro (OSC: /setPresetIntro) — 1 valeurs, 2 bascules de routes",
        "  • Finale — 12 valeurs",
        "  • Silence (OSC: ) — 0 valeurs",
        "",
        "ROUTES :",
        "  [ON ] /midi/cc7/1                [0…127] -> [0…1]         ➛ Kinevo /kinevo/Tool/size "
        "(Outil #outil)",
        "  [OFF] /une/adresse/vraiment/tres [0…1] -> [0.25…1.00]     ➛ Kinevo /light/wash (Label, "
        "avec \"guillemets\")",
        "  [ON ] C2                         [-3…127] -> [0…255]      ➛ Très Longue Cible Lumière "
        "/pad/1 (\r) [+2 fan-out]",
        "  [ON ] /orphan                    [0…1] -> [0…1]           ➛ — /gone",
    }
               .join(u'\n')
        + u'\n';
}

// Ends with a newline, so it is also the complete export of a document without routes.
const char *const csvHeader
    = "Enabled,SourceKind,Device,Channel,SourcePath,InMin,InMax,Cap,OutMin,OutMax,Curve,Target,"
      "DestinationAddress,Memo\n";

class ExportTest : public testing::Test {
protected:
    // The language is shared by the whole process, so it is put back to French for whichever test
    // runs next.
    void TearDown() override { Localization::setCurrent(AppLanguage::fr); }
};

TEST_F(ExportTest, StageSheetInFrench)
{
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(exported(sampleDocument(), ConnectionExportFormat::txt), frenchSheet());
}

TEST_F(ExportTest, StageSheetInEnglishChangesOnlyTheHeaders)
{
    Localization::setCurrent(AppLanguage::en);
    QString expected = frenchSheet();
    // The line breaks around ROUTES limit that replacement to the section heading. Without them it
    // would also change "ROUTES : 4" in the summary line, which stays the same in both languages.
    expected.replace("CIBLES OSC :", "OSC TARGETS:")
        .replace("PRESETS / SNAPSHOTS :", "PRESETS / SNAPSHOTS:")
        .replace("\nROUTES :\n", "\nROUTES:\n");
    EXPECT_EQ(exported(sampleDocument(), ConnectionExportFormat::txt), expected);
}

TEST_F(ExportTest, StageSheetOfAnEmptyDocument)
{
    Localization::setCurrent(AppLanguage::fr);
    ConnectionDocument document;
    document.name = "vide";
    // The target and preset sections vanish when empty, but the ROUTES heading stays. The name is
    // put in capitals.
    EXPECT_EQ(exported(document, ConnectionExportFormat::txt),
        "WIRLOOM — VIDE\nOSC IN : :8020 | CIBLES : 0 | ROUTES : 0 | PRESETS : 0\n" + rule
            + "\nROUTES :\n");
    EXPECT_EQ(exported(document, ConnectionExportFormat::csv), QString::fromUtf8(csvHeader));
}

TEST_F(ExportTest, SpreadsheetQuotesOnlyTheTextColumnsThatNeedIt)
{
    // A comma or a quote brings quoting, with inner quotes doubled; the memo that is a lone
    // carriage return stays bare. Numbers keep full precision here, unlike in the sheet. The third
    // route has two more destinations, yet gets one row showing its first.
    const QString expected = QString::fromUtf8(csvHeader)
        + "1,midi_cc,nanoKONTROL2 #1,1,/midi/cc7/1,0.0,127.0,0,0.0,1.0,linear,Kinevo,"
          "/kinevo/Tool/size,Outil #outil\n"
          "0,osc,*,0,/une/adresse/vraiment/tres/longue,0.0,1.0,1,0.25,0.999,s_curve,Kinevo,"
          "/light/wash,\"Label, avec \"\"guillemets\"\"\"\n"
          "1,midi_note,\"Pad, gauche\",10,C2,-3.0,126.9999995,0,1e-07,255.0,linear,"
          "Très Longue Cible Lumière,/pad/1,\r\n"
          "1,osc,*,0,/orphan,0.0,1.0,0,0.0,1.0,linear,,/gone,\n";
    EXPECT_EQ(exported(sampleDocument(), ConnectionExportFormat::csv), expected);
}

TEST_F(ExportTest, ASelectionReplacesTheRoutesOnly)
{
    Localization::setCurrent(AppLanguage::fr);
    const ConnectionDocument document = sampleDocument();
    // Deliberately out of document order, since the export must follow the order of the selection.
    const QList<ConnectionRoute> selection { document.routes[3], document.routes[0] };
    const QStringList sheet
        = exported(document, ConnectionExportFormat::txt, selection).split('\n');
    EXPECT_EQ(sheet[1], "OSC IN : :8020 | CIBLES : 3 | ROUTES : 2 | PRESETS : 3");
    // The text ends in a newline, so splitting leaves an empty last entry and the two routes sit
    // at size - 3 and size - 2.
    EXPECT_TRUE(sheet[sheet.size() - 3].startsWith("  [ON ] /orphan"));
    EXPECT_TRUE(sheet[sheet.size() - 2].startsWith("  [ON ] /midi/cc7/1"));
    const QStringList rows = exported(document, ConnectionExportFormat::csv, selection).split('\n');
    // The header, two rows and the empty entry after the final newline.
    EXPECT_EQ(rows.size(), 4);
    // JSON ignores the selection and writes the whole document.
    EXPECT_EQ(exported(document, ConnectionExportFormat::json, selection),
        exported(document, ConnectionExportFormat::json));
}

TEST_F(ExportTest, JsonMatchesTheGoldenFile)
{
    QFile golden(QStringLiteral(WIRLOOM_FIXTURES_DIR "/fixed-document.wirloom"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported(fixedDocument(), ConnectionExportFormat::json),
        QString::fromUtf8(golden.readAll()));
}

TEST_F(ExportTest, JsonIsTheNativeTextOrEmptyBraces)
{
    ConnectionDocument document = sampleDocument();
    const QString json = exported(document, ConnectionExportFormat::json);
    EXPECT_EQ(json.toUtf8(), ConnectionDocumentFile::encode(document).value());
    EXPECT_TRUE(json.endsWith(u'}'));
    // NaN can't be encoded as JSON, so the export falls back to an empty object instead of
    // returning an error.
    document.routes[1].destinations[0].inMin = std::nan("");
    EXPECT_EQ(exported(document, ConnectionExportFormat::json), "{}");
}

TEST_F(ExportTest, NumbersOutsideTheUsualRangeAreWrittenAsTheirText)
{
    ConnectionDocument document;
    ConnectionRoute notFinite;
    // A new route already has one destination, with input 0 to 127 and output 0 to 1; the values
    // not set here show up in the expected text.
    notFinite.destinations[0].inMin = std::nan("");
    notFinite.destinations[0].outMax = -std::numeric_limits<double>::infinity();
    ConnectionRoute huge;
    huge.destinations[0].inMax = 1e300;
    document.routes = { notFinite, huge };
    const QString sheet = exported(document, ConnectionExportFormat::txt);
    EXPECT_TRUE(sheet.contains("[nan…127] -> [0…-inf]   ")) << sheet.toStdString();
    // 1e300 is written out digit by digit and then cut at the 24-character column: "[0…" and 21
    // digits fill it, leaving no room for the output range. The CSV below keeps the short form
    // 1e+300.
    EXPECT_TRUE(sheet.contains("[0…100000000000000005250 ➛")) << sheet.toStdString();
    const QString csv = exported(document, ConnectionExportFormat::csv);
    EXPECT_TRUE(csv.contains(",nan,127.0,0,0.0,-inf,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains(",0.0,1e+300,0,")) << csv.toStdString();
}

TEST_F(ExportTest, FormatVocabulary)
{
    EXPECT_EQ(allCases<ConnectionExportFormat>(),
        (QList { ConnectionExportFormat::txt, ConnectionExportFormat::csv,
            ConnectionExportFormat::json }));
    EXPECT_EQ(fromRawValue<ConnectionExportFormat>("csv"), ConnectionExportFormat::csv);
    // Raw values match case-sensitively, so "TXT" is unknown.
    EXPECT_EQ(fromRawValue<ConnectionExportFormat>("TXT"), std::nullopt);
    // The JSON export is the native document, so it takes that extension rather than "json".
    EXPECT_EQ(fileExtension(ConnectionExportFormat::json), "wirloom");
    EXPECT_EQ(fileExtension(ConnectionExportFormat::txt), "txt");
    Localization::setCurrent(AppLanguage::en);
    EXPECT_EQ(label(ConnectionExportFormat::txt), "Stage Sheet (.txt)");
    EXPECT_EQ(detail(ConnectionExportFormat::json), "Full native Wirloom document format.");
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(label(ConnectionExportFormat::csv), "Tableau (.csv)");
    EXPECT_EQ(detail(ConnectionExportFormat::csv),
        "Colonnes Source, Canal, Plage Entrée, Plage Sortie, Cible et Adresse OSC.");
}
} // namespace
